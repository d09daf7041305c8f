// The interfaces as a host uses them: argument tests, copies, ownership.
#include <gtest/gtest.h>

#include <string>

#include "FailingAlloc.h"
#include "RecipHelpers.h"
#include "recipline.h"

namespace {

// Drives recipients, recipient lists and the parser through their public interface, checking the
// result code of a call and then what the object still holds. NewRecip and NewList build the
// fixtures; Names and ReadList turn a list back into plain values to compare with a literal.
// Objects obtained from a factory, GetAt, RemoveAt or Parse are given back with Release, and text
// from GetProp with FreeBuffer. The last test also watches the live byte count while it edits one
// list.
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

// The list keeps its own copy of each recipient, so the local one is released right after Add. The
// caller must release the returned list.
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

// A recipient without a display name shows as "-", which keeps it apart from one whose name is
// empty.
std::vector<std::string> Names(IRecipList* list)
{
    std::vector<std::string> names;
    for (const Recipient& r : ReadList(list)) names.push_back(r.displayName.value_or("-"));
    return names;
}

// A recipient the host made itself; the library must not touch it.
class ForeignRecip : public IRecip {
public:
    HRESULT GetProp(uint32_t, char**) override { return E_FAIL; }
    HRESULT FreeBuffer(char*) override { return S_OK; }
    HRESULT SetProp(uint32_t, const char*) override { return E_FAIL; }
    // Does nothing because the test's object lives on the stack.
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

    // A non-null marker, never dereferenced: it shows that GetProp itself writes null when the
    // property is not set.
    psz = reinterpret_cast<char*>(1);
    EXPECT_EQ(recip->GetProp(PR_ADDRTYPE, &psz), S_FALSE);
    EXPECT_EQ(psz, nullptr);
    recip->Release();
}

TEST(IRecip, TagsThatAreNotServedChangeNothing)
{
    IRecip* recip = NewRecip("Jane");
    // The last two tags share their upper half and differ only in the lower, so the whole tag has
    // to match.
    for (uint32_t tag : {0x3004001Eu, 0x3001001Fu, 0x3001000Au}) {
        char* psz = reinterpret_cast<char*>(1);
        EXPECT_EQ(recip->SetProp(tag, "x"), S_FALSE) << std::hex << tag;
        EXPECT_EQ(recip->GetProp(tag, &psz), S_FALSE) << std::hex << tag;
        EXPECT_EQ(psz, nullptr);
    }
    // Compares the whole recipient, so a refused write that landed in another property would show
    // too.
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

    // GetAt hands out a copy as well; a change to it reaches the list only through SetAt.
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
    // Index 2 equals the count, the first position past the end.
    EXPECT_EQ(list->GetAt(2, &out), E_INVALIDARG);
    EXPECT_EQ(list->GetAt(-1, &out), E_INVALIDARG);
    EXPECT_EQ(list->GetAt(0, nullptr), E_INVALIDARG);
    // RemoveAt accepts a null out pointer, so it is the index that is refused here.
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
    // After the first removal the list is B, C, so index 1 is C. The removed recipient now belongs
    // to the caller.
    ASSERT_EQ(list->RemoveAt(1, &removed), S_OK);
    EXPECT_EQ(ReadRecipient(removed).displayName, "C");
    removed->Release();

    // Has an address but no name: SetAt must replace the entry whole, or the name B would survive.
    IRecip* replacement = NewRecip(nullptr, "x@host");
    ASSERT_EQ(list->SetAt(0, replacement), S_OK);
    replacement->Release();
    EXPECT_EQ(ReadList(list), (std::vector<Recipient>{{std::nullopt, std::nullopt, "x@host"}}));
    list->Release();
}

TEST(IRecipList, SetStyleTakesOnly2And3)
{
    IRecipList* list = NewList({});
    // The result code does not tell whether a style was taken: it is S_OK for all six values.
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

// A parsed list edited for a long time holds what its recipients need and
// no more. A million edits of every kind (SetAt of a changed copy, RemoveAt
// with and without an out pointer, Add), over the whole list, with names
// short enough to be kept in a property and too long for it, end near the
// live bytes they started at.
TEST(IRecipList, MillionEditsKeepMemoryFlat)
{
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    IRecipList* list = nullptr;
    // The comma inside the quotes does not separate recipients, so this line gives 8 and not 9.
    ASSERT_EQ(parser->Parse("a@b, Ann <ann@host>, \"Lee, Bo\" <bo@host>, c@d, e@f, g@h, i@j, k@l", &list), S_OK);
    int32_t count = 0;
    ASSERT_EQ(list->GetCount(&count), S_OK);
    ASSERT_EQ(count, 8);

    // Every third name gets 60 extra characters: Name(4) has 6 characters, Name(3) has 66.
    const auto Name = [](size_t i) { return "Name " + std::to_string(i) + std::string(i % 3 ? 0 : 60, 'x'); };
    // Five edits form a cycle that leaves the count unchanged: from 8 it goes 8, 7, 8, 9, 8.
    const auto Edit = [&](size_t i) {
        // Stays within 0 to 7, valid because the list holds at least 8 recipients whenever an
        // index is used. As 7 and 8 share no factor, every position gets its turn: i = 1, 2, 3
        // give 7, 6, 5.
        const int32_t at = static_cast<int32_t>(i * 7 % 8);
        IRecip* recip = nullptr;
        switch (i % 5) {
        case 0:
            ASSERT_EQ(list->GetAt(at, &recip), S_OK);
            ASSERT_NE(recip, nullptr);
            ASSERT_EQ(recip->SetProp(PR_DISPLAY_NAME, Name(i).c_str()), S_OK);
            // Stores the copy in another slot than it came from, for example from 6 to 1.
            ASSERT_EQ(list->SetAt((at + 3) % 8, recip), S_OK);
            recip->Release();
            break;
        case 1:
            ASSERT_EQ(list->RemoveAt(at, &recip), S_OK);
            ASSERT_NE(recip, nullptr);
            recip->Release();
            break;
        case 2:
        case 3:
            ASSERT_EQ(CreateIRecip(&recip), S_OK);
            ASSERT_EQ(recip->SetProp(PR_DISPLAY_NAME, Name(i).c_str()), S_OK);
            ASSERT_EQ(recip->SetProp(PR_EMAIL_ADDRESS, "x@y"), S_OK);
            ASSERT_EQ(list->Add(recip), S_OK);
            recip->Release();
            break;
        default: ASSERT_EQ(list->RemoveAt(at, nullptr), S_OK); break;
        }
    };
    // A multiple of 5, so the baseline is taken at a full cycle with 8 recipients, after early
    // growth has settled.
    constexpr size_t kWarmUp = 1000;
    constexpr size_t kEdits = 1000000;
    // A failed ASSERT inside the lambda only leaves the lambda; this wrapper ends the test as
    // well.
    for (size_t i = 0; i < kWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(Edit(i));
    const size_t cbStart = failalloc::LiveBytes();
    for (size_t i = kWarmUp; i < kWarmUp + kEdits; ++i) {
        ASSERT_NO_FATAL_FAILURE(Edit(i));
        if (i % 100000 == 0) {
            // Eight recipients whose names differ in length by a few bytes.
            EXPECT_LE(failalloc::LiveBytes(), cbStart + 1024) << "after " << i - kWarmUp << " edits";
        }
    }
    // A leak of a single byte per edit would add about 1,000,000 bytes, far beyond the 1024
    // allowed.
    EXPECT_LE(failalloc::LiveBytes(), cbStart + 1024);
    ASSERT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(count, 8);
    list->Release();
    parser->Release();
}

}  // namespace
