// IRecipParser::Format as the host calls it: argument tests, the type test
// of the list, and allocation failure (the caller-buffer protocol:
// tests/interface/BufferProtocolTest.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "FailingAlloc.h"
#include "RecipHelpers.h"
#include "recipline.h"

namespace {

// Checks what Format returns and writes for good arguments, refused ones, failed allocations and a
// line too long to count. Host supplies a parser and an empty list made by the module, and its Add
// fills the list one recipient at a time. The tests preset the buffer and the count with marker
// values, so that a call which must leave them alone can be told from one that wrote to them.
struct Host {
    IRecipParser* parser = nullptr;
    IRecipList* list = nullptr;
    Host()
    {
        CreateIRecipParser(&parser);
        CreateIRecipList(&list);
    }
    ~Host()
    {
        list->Release();
        parser->Release();
    }
    // A null argument leaves that property unset, which is how the tests build recipients without
    // a name or an address.
    void Add(const char* name, const char* type, const char* address)
    {
        IRecip* recip = nullptr;
        CreateIRecip(&recip);
        if (name) recip->SetProp(PR_DISPLAY_NAME, name);
        if (type) recip->SetProp(PR_ADDRTYPE, type);
        if (address) recip->SetProp(PR_EMAIL_ADDRESS, address);
        ASSERT_EQ(list->Add(recip), S_OK);
        recip->Release();
    }
};

// A list of this module's interface that the module did not make.
class ForeignList : public IRecipList {
public:
    HRESULT Add(IRecip*) override { return S_OK; }
    // The comma operator stores the zero first and then yields S_OK as the return value.
    HRESULT GetCount(int32_t* p) override { return *p = 0, S_OK; }
    HRESULT GetAt(int32_t, IRecip**) override { return E_FAIL; }
    HRESULT RemoveAt(int32_t, IRecip**) override { return E_FAIL; }
    HRESULT SetAt(int32_t, IRecip*) override { return E_FAIL; }
    HRESULT SetStyle(int32_t) override { return S_OK; }
    // The test keeps this object on the stack, so there is nothing to free here.
    void Release() override {}
};

TEST(FormatInterface, EmptyListInEveryStyle)
{
    Host h;
    for (int32_t style : {0, 1, 2, 3, 4, -1}) {
        char buf[4] = "zzz";
        int32_t cch = 0;
        EXPECT_EQ(h.parser->Format(h.list, style, 0, buf, sizeof buf, &cch), S_OK) << style;
        // The count includes the terminating null, so an empty line counts 1.
        EXPECT_EQ(cch, 1);
        EXPECT_STREQ(buf, "");
    }
}

TEST(FormatInterface, StylesFlagsAndListStyle)
{
    Host h;
    h.Add("Jane Doe", "SMTP", "jane@corp");
    h.Add(nullptr, "SMTP", "bob@corp");
    h.Add("Doe, John", "EX", "/o=Org/cn=jdoe");
    char buf[128];
    int32_t cch = 0;
    ASSERT_EQ(h.parser->Format(h.list, 1, 0, buf, sizeof buf, &cch), S_OK);
    // style 1 writes no type word
    EXPECT_STREQ(buf, "jane@corp (Jane Doe)\nbob@corp\n/o=Org/cn=jdoe \"(Doe, John)\"");
    EXPECT_EQ(cch, static_cast<int32_t>(std::strlen(buf) + 1));
    // The recipient without a name is shown by its address, and "Doe, John" is quoted because a
    // bare comma would read as a separator between recipients.
    ASSERT_EQ(h.parser->Format(h.list, 0, 1, buf, sizeof buf, &cch), S_OK);
    EXPECT_STREQ(buf, "Jane Doe <jane@corp>, bob@corp, \"Doe, John\"");
    // The list's own style matters to the next call, which passes style 0 and gets names without
    // addresses. The call after it passes style 2 and gets the addresses back, although the list's
    // style is still 3.
    h.list->SetStyle(3);
    ASSERT_EQ(h.parser->Format(h.list, 0, 0, buf, sizeof buf, &cch), S_OK);
    EXPECT_STREQ(buf, "Jane Doe, bob@corp, \"Doe, John\"");
    ASSERT_EQ(h.parser->Format(h.list, 2, 4, buf, sizeof buf, &cch), S_OK);
    EXPECT_STREQ(buf, "Jane Doe <jane@corp>, bob@corp, \"Doe, John\" </o=Org/cn=jdoe>");
}

// Refusals change neither buf nor *pcch.
TEST(FormatInterface, Refusals)
{
    Host h;
    // With neither name nor address this recipient has nothing to show, which is what the
    // E_UNEXPECTED case below relies on.
    h.Add(nullptr, "SMTP", nullptr);
    ForeignList foreign;
    char buf[16] = "zzz";
    int32_t cch = 99;
    EXPECT_EQ(h.parser->Format(nullptr, 2, 0, buf, sizeof buf, &cch), E_INVALIDARG);
    EXPECT_EQ(h.parser->Format(h.list, 2, 0, buf, sizeof buf, nullptr), E_INVALIDARG);
    // A null buffer is refused here because its stated size is 4; LineLongerThanTheCountFails
    // passes null with size 0 and gets past this test.
    EXPECT_EQ(h.parser->Format(h.list, 2, 0, nullptr, 4, &cch), E_INVALIDARG);
    EXPECT_EQ(h.parser->Format(&foreign, 2, 0, buf, sizeof buf, &cch), E_INVALIDARG);
    EXPECT_EQ(h.parser->Format(h.list, 2, 0, buf, sizeof buf, &cch), E_UNEXPECTED);
    // The list still holds the recipient that gave E_UNEXPECTED, so E_INVALIDARG here shows that
    // the style is checked before that recipient is reported.
    EXPECT_EQ(h.parser->Format(h.list, 7, 0, buf, sizeof buf, &cch), E_INVALIDARG);
    EXPECT_EQ(cch, 99);
    EXPECT_STREQ(buf, "zzz");
}

TEST(FormatInterface, OutOfMemory)
{
    Host h;
    h.Add("Jane Doe", "SMTP", "jane@corp");
    h.Add("Doe, John", "X400", "c=US;s=Doe John;");
    char buf[128] = "zzz";
    int32_t cch = 99;
    HRESULT hr = S_OK;
    const size_t points = failalloc::Sweep([&] { hr = h.parser->Format(h.list, 2, 0, buf, sizeof buf, &cch); },
                                           [&](size_t n, bool fired) {
                                               // A run in which no allocation failed is meant to
                                               // succeed, so it is left to the checks after the
                                               // sweep.
                                               if (!fired) return;
                                               EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                                               EXPECT_EQ(cch, 99) << n;
                                               EXPECT_STREQ(buf, "zzz") << n;
                                           });
    // With no failure points the checks inside the sweep would prove nothing.
    EXPECT_GT(points, 0u);
    ASSERT_EQ(hr, S_OK);
    // The X400 address carries its type word while the SMTP one does not, and the value with a
    // space, Doe John, gains quotes.
    EXPECT_STREQ(buf, "Jane Doe <jane@corp>, \"Doe, John\" <X400:c=US;s=\"Doe John\";>");
}

}  // namespace

// A line longer than the count can give fails whole instead of dropping the
// recipients past the limit with S_OK. It takes several gigabytes, so it
// runs only when RECIPLINE_HUGE_TESTS is set, and only where a process can
// hold that much.
TEST(FormatInterface, LineLongerThanTheCountFails)
{
    if (!std::getenv("RECIPLINE_HUGE_TESTS") || sizeof(void*) < 8) GTEST_SKIP() << "set RECIPLINE_HUGE_TESTS=1";
    Host host;
    // The two addresses take 1,610,612,736 and 1,073,741,824 bytes. Each fits an int32_t count,
    // whose limit is 2,147,483,647, but their sum of 2,684,354,560 does not.
    for (size_t cb : {size_t{1536} << 20, size_t{1024} << 20}) {
        std::string address(cb, 'a');
        address[cb / 2] = '@';
        host.Add(nullptr, "SMTP", address.c_str());
    }
    int32_t cch = -7;
    // A null buffer of size 0 asks only for the length, so the test needs no output buffer of that
    // size.
    EXPECT_EQ(host.parser->Format(host.list, 2, 0, nullptr, 0, &cch), E_FAIL);
    EXPECT_EQ(cch, -7);
}
