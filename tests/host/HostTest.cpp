// A host's view: load the built module by path, find the three factories by
// name, and use nothing but the public header.
#include <gtest/gtest.h>

#include <string>

#include "BuiltModule.h"
#include "recipline.h"

namespace {

// The function-local static loads the module on the first call, and all tests then share it. It
// stays loaded until the program ends, so the factory pointers remain usable throughout.
const BuiltModule& Lib()
{
    static BuiltModule module(BuiltModulePath());
    return module;
}

// A recipient implemented by the test, used only to be refused. Release does nothing because the
// object lives on the stack.
class HostRecip : public IRecip {
public:
    HRESULT GetProp(uint32_t, char** ppsz) override { return *ppsz = nullptr, S_FALSE; }
    HRESULT FreeBuffer(char*) override { return S_OK; }
    HRESULT SetProp(uint32_t, const char*) override { return S_OK; }
    void Release() override {}
};

// A list implemented by the test. It reports a count of 0 and is passed with a style in range,
// leaving the object itself as the reason for refusal.
class HostList : public IRecipList {
public:
    HRESULT Add(IRecip*) override { return S_OK; }
    HRESULT GetCount(int32_t* n) override { return *n = 0, S_OK; }
    HRESULT GetAt(int32_t, IRecip**) override { return E_FAIL; }
    HRESULT RemoveAt(int32_t, IRecip**) override { return E_FAIL; }
    HRESULT SetAt(int32_t, IRecip*) override { return E_FAIL; }
    HRESULT SetStyle(int32_t) override { return S_OK; }
    void Release() override {}
};

TEST(Host, FindsTheThreeFactories)
{
    ASSERT_NE(Lib().createRecip, nullptr);
    ASSERT_NE(Lib().createList, nullptr);
    ASSERT_NE(Lib().createParser, nullptr);
    EXPECT_EQ(Lib().createRecip(nullptr), E_INVALIDARG);
}

TEST(Host, BuildsEditsAndReadsAList)
{
    ASSERT_NE(Lib().createRecip, nullptr);
    IRecipList* list = nullptr;
    ASSERT_EQ(Lib().createList(&list), S_OK);
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        IRecip* recip = nullptr;
        ASSERT_EQ(Lib().createRecip(&recip), S_OK);
        ASSERT_EQ(recip->SetProp(PR_DISPLAY_NAME, name), S_OK);
        ASSERT_EQ(recip->SetProp(PR_ADDRTYPE, "SMTP"), S_OK);
        ASSERT_EQ(list->Add(recip), S_OK);
        // The test gives up its own reference right after adding; the list must keep the recipient
        // usable, as RemoveAt shows by handing Bob back.
        recip->Release();
    }
    IRecip* removed = nullptr;
    ASSERT_EQ(list->RemoveAt(1, &removed), S_OK);
    EXPECT_EQ(PropOrDash(removed, PR_DISPLAY_NAME), "Bob");
    ASSERT_EQ(removed->SetProp(PR_EMAIL_ADDRESS, "bob@host"), S_OK);
    // Removing index 1 turned Ann, Bob, Cy into Ann, Cy. Replacing index 0 gives Bob, Cy, hence
    // the count of 2 below.
    ASSERT_EQ(list->SetAt(0, removed), S_OK);
    removed->Release();

    int32_t n = 0;
    ASSERT_EQ(list->GetCount(&n), S_OK);
    ASSERT_EQ(n, 2);
    IRecip* first = nullptr;
    // Fetched before the list is released, so the reads that follow show that a recipient outlives
    // the list it came from.
    ASSERT_EQ(list->GetAt(0, &first), S_OK);
    list->Release();  // objects may be released in any order
    EXPECT_EQ(PropOrDash(first, PR_DISPLAY_NAME), "Bob");
    EXPECT_EQ(PropOrDash(first, PR_EMAIL_ADDRESS), "bob@host");
    first->Release();
}

TEST(Host, ObjectsMadeOutsideTheModuleAreRefused)
{
    ASSERT_NE(Lib().createList, nullptr);
    IRecipList* list = nullptr;
    ASSERT_EQ(Lib().createList(&list), S_OK);
    HostRecip foreignRecip;
    EXPECT_EQ(list->Add(&foreignRecip), E_INVALIDARG);
    EXPECT_EQ(list->SetAt(0, &foreignRecip), E_INVALIDARG);
    IRecipParser* parser = nullptr;
    ASSERT_EQ(Lib().createParser(&parser), S_OK);
    HostList foreignList;
    int32_t cch = 0;
    char buf[8];
    EXPECT_EQ(parser->Format(&foreignList, 2, 0, buf, sizeof buf, &cch), E_INVALIDARG);
    parser->Release();
    list->Release();
}

}  // namespace
