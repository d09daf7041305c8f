// The interfaces as a host uses them: argument tests, copies, ownership.
#include <gtest/gtest.h>

#include "RecipHelpers.h"
#include "recipline.h"

namespace {

IRecip* NewRecip(const char* name = nullptr, const char* address = nullptr)
{
    IRecip* recip = nullptr;
    EXPECT_EQ(CreateIRecip(&recip), S_OK);
    if (name) {
        EXPECT_EQ(recip->SetProp(PR_DISPLAY_NAME, name), S_OK);
    }
    if (address) {
        EXPECT_EQ(recip->SetProp(PR_EMAIL_ADDRESS, address), S_OK);
    }
    return recip;
}

IRecipList* NewList(std::initializer_list<const char*> names)
{
    IRecipList* list = nullptr;
    EXPECT_EQ(CreateIRecipList(&list), S_OK);
    for (const char* name : names) {
        IRecip* recip = NewRecip(name);
        EXPECT_EQ(list->Add(recip), S_OK);
        recip->Release();
    }
    return list;
}

std::vector<std::string> Names(IRecipList* list)
{
    std::vector<std::string> names;
    for (const Recipient& r : ReadList(list)) names.push_back(r.name.value_or("-"));
    return names;
}

// A recipient the host made itself; the library must not touch it.
class ForeignRecip : public IRecip {
public:
    HRESULT GetProp(uint32_t, char**) override { return E_FAIL; }
    HRESULT FreeBuffer(char*) override { return S_OK; }
    HRESULT SetProp(uint32_t, const char*) override { return E_FAIL; }
    void Release() override {}
};

TEST(Factories, NullOutPointerIsRefused)
{
    EXPECT_EQ(CreateIRecip(nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateIRecipList(nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateIRecipParser(nullptr), E_INVALIDARG);
}

TEST(IRecip, SetAndGetServedProperties)
{
    IRecip* recip = NewRecip("Jane Doe");
    char* psz = nullptr;
    ASSERT_EQ(recip->GetProp(PR_DISPLAY_NAME, &psz), S_OK);
    EXPECT_STREQ(psz, "Jane Doe");
    EXPECT_EQ(recip->FreeBuffer(psz), S_OK);
    EXPECT_EQ(recip->FreeBuffer(nullptr), S_OK);

    psz = reinterpret_cast<char*>(1);
    EXPECT_EQ(recip->GetProp(PR_ADDRTYPE, &psz), S_FALSE);
    EXPECT_EQ(psz, nullptr);
    recip->Release();
}

TEST(IRecip, TagsThatAreNotServedChangeNothing)
{
    IRecip* recip = NewRecip("Jane");
    for (uint32_t tag : {0x3004001Eu, 0x3001001Fu, 0x3001000Au}) {
        char* psz = reinterpret_cast<char*>(1);
        EXPECT_EQ(recip->SetProp(tag, "x"), S_FALSE) << std::hex << tag;
        EXPECT_EQ(recip->GetProp(tag, &psz), S_FALSE) << std::hex << tag;
        EXPECT_EQ(psz, nullptr);
    }
    EXPECT_EQ(ReadRecipient(recip), (Recipient{"Jane", std::nullopt, std::nullopt}));
    recip->Release();
}

TEST(IRecip, NullArgumentsAreRefused)
{
    IRecip* recip = NewRecip();
    EXPECT_EQ(recip->SetProp(PR_DISPLAY_NAME, nullptr), E_INVALIDARG);
    EXPECT_EQ(recip->GetProp(PR_DISPLAY_NAME, nullptr), E_INVALIDARG);
    recip->Release();
}

TEST(IRecipList, AddKeepsACopy)
{
    IRecipList* list = NewList({});
    IRecip* recip = NewRecip("before");
    ASSERT_EQ(list->Add(recip), S_OK);
    recip->SetProp(PR_DISPLAY_NAME, "after");
    recip->Release();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"before"}));

    IRecip* copy = nullptr;
    ASSERT_EQ(list->GetAt(0, &copy), S_OK);
    copy->SetProp(PR_DISPLAY_NAME, "changed copy");
    copy->Release();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"before"}));
    list->Release();
}

TEST(IRecipList, IndexesOutsideTheListAreRefused)
{
    IRecipList* list = NewList({"A", "B"});
    IRecip* recip = NewRecip("C");
    IRecip* out = nullptr;
    EXPECT_EQ(list->GetAt(2, &out), E_INVALIDARG);
    EXPECT_EQ(list->GetAt(-1, &out), E_INVALIDARG);
    EXPECT_EQ(list->GetAt(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(list->RemoveAt(2, nullptr), E_INVALIDARG);
    EXPECT_EQ(list->RemoveAt(-1, nullptr), E_INVALIDARG);
    EXPECT_EQ(list->SetAt(5, recip), E_INVALIDARG);
    EXPECT_EQ(list->SetAt(-1, recip), E_INVALIDARG);
    EXPECT_EQ(list->SetAt(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(list->GetCount(nullptr), E_INVALIDARG);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
    recip->Release();
    list->Release();
}

TEST(IRecipList, RemoveAndReplace)
{
    IRecipList* list = NewList({"A", "B", "C"});
    ASSERT_EQ(list->RemoveAt(0, nullptr), S_OK);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C"}));

    IRecip* removed = nullptr;
    ASSERT_EQ(list->RemoveAt(1, &removed), S_OK);
    EXPECT_EQ(ReadRecipient(removed).name, "C");
    removed->Release();

    IRecip* replacement = NewRecip(nullptr, "x@host");
    ASSERT_EQ(list->SetAt(0, replacement), S_OK);
    replacement->Release();
    EXPECT_EQ(ReadList(list), (std::vector<Recipient>{{std::nullopt, std::nullopt, "x@host"}}));
    list->Release();
}

TEST(IRecipList, SetStyleTakesOnly2And3)
{
    IRecipList* list = NewList({});
    for (int32_t style : {1, 4, -1, 0, 3, 2}) EXPECT_EQ(list->SetStyle(style), S_OK);
    list->Release();
}

TEST(IRecipList, ForeignRecipientsAreRefused)
{
    IRecipList* list = NewList({"A"});
    ForeignRecip foreign;
    EXPECT_EQ(list->Add(&foreign), E_INVALIDARG);
    EXPECT_EQ(list->SetAt(0, &foreign), E_INVALIDARG);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A"}));
    list->Release();
}

}  // namespace
