// Lines so long that a parse runs out of address space: the built module,
// loaded by path as a host loads it, is given 20, 40, 60, 80 and 200 MB of
// "a@b," and must answer each with S_OK and every recipient or with
// E_OUTOFMEMORY, and go on working afterwards; a list that was made is
// read and formatted near the limit too. A 32-bit Windows process
// has 2 GB to spend; natively the test limits its own address space to the
// same (RLIMIT_AS), so that both builds meet the limit at these sizes.
//
// Each size takes seconds to a minute and gigabytes, so the test runs only
// when RECIPLINE_HUGE_TESTS=1 is set (tests/README.md has the command).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "BuiltModule.h"
#include "recipline.h"

namespace {

bool Wanted()
{
    const char* psz = std::getenv("RECIPLINE_HUGE_TESTS");
    return psz && std::strcmp(psz, "1") == 0;
}

class HugeLine : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Wanted()) return;
#if !defined(_WIN32)
        // What a 32-bit Windows process has; the module and the test's
        // own texts fit in well under it.
        const rlim_t cbLimit = static_cast<rlim_t>(2048) << 20;
        struct rlimit limit;
        if (getrlimit(RLIMIT_AS, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > cbLimit)) {
            limit.rlim_cur = cbLimit;
            setrlimit(RLIMIT_AS, &limit);
        }
#endif
        static BuiltModule module(BuiltModulePath());
        s_module = &module;
    }

    void SetUp() override
    {
        if (!Wanted()) GTEST_SKIP() << "set RECIPLINE_HUGE_TESTS=1 to run";
        ASSERT_NE(s_module->createParser, nullptr);
        ASSERT_EQ(s_module->createParser(&m_parser), S_OK);
        ASSERT_NE(m_parser, nullptr);
    }

    void TearDown() override
    {
        if (m_parser) m_parser->Release();
    }

    // The module still parses and formats an ordinary line, and its
    // results are right.
    void ExpectIntact()
    {
        IRecipList* list = nullptr;
        ASSERT_EQ(m_parser->Parse("John Smith <js@host>, b@c", &list), S_OK);
        ASSERT_NE(list, nullptr);
        int32_t count = 0;
        EXPECT_EQ(list->GetCount(&count), S_OK);
        EXPECT_EQ(count, 2);
        IRecip* recip = nullptr;
        ASSERT_EQ(list->GetAt(0, &recip), S_OK);
        ASSERT_NE(recip, nullptr);
        EXPECT_EQ(PropOrDash(recip, PR_DISPLAY_NAME), "John Smith");
        EXPECT_EQ(PropOrDash(recip, PR_EMAIL_ADDRESS), "js@host");
        recip->Release();
        char sz[64] = {};
        int32_t cch = 0;
        EXPECT_EQ(m_parser->Format(list, 2, 0, sz, sizeof sz, &cch), S_OK);
        EXPECT_STREQ(sz, "John Smith <js@host>, b@c");
        list->Release();
    }

    static BuiltModule* s_module;
    IRecipParser* m_parser = nullptr;
};

BuiltModule* HugeLine::s_module = nullptr;

// n repetitions of the piece, as one line.
std::string Times(const char* piece, size_t n)
{
    const size_t cch = std::strlen(piece);
    std::string text(cch * n, '\0');
    for (size_t i = 0; i < n; ++i) std::memcpy(&text[i * cch], piece, cch);
    return text;
}

// Parses, and when the parse succeeded reads a few recipients back and
// formats the list; each step ends with S_OK or E_OUTOFMEMORY.
void ParseAndUse(IRecipParser* parser, const std::string& text, size_t nWant)
{
    IRecipList* list = nullptr;
    const HRESULT hr = parser->Parse(text.c_str(), &list);
    std::printf("%zu MB: Parse 0x%08lx\n", text.size() >> 20, static_cast<unsigned long>(static_cast<uint32_t>(hr)));
    ASSERT_TRUE(hr == S_OK || hr == E_OUTOFMEMORY) << std::hex << hr;
    if (hr != S_OK || !list) return;
    int32_t count = 0;
    EXPECT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(static_cast<size_t>(count), nWant);
    for (int32_t i : {0, count / 2, count - 1}) {
        IRecip* recip = nullptr;
        ASSERT_EQ(list->GetAt(i, &recip), S_OK);
        if (!recip) continue;  // a copy that could not be made
        EXPECT_EQ(PropOrDash(recip, PR_EMAIL_ADDRESS), "a@b");
        recip->Release();
    }
    int32_t cch = 0;
    const HRESULT hrSize = parser->Format(list, 2, 0, nullptr, 0, &cch);
    std::printf("%zu MB: Format 0x%08lx\n", text.size() >> 20,
                static_cast<unsigned long>(static_cast<uint32_t>(hrSize)));
    EXPECT_TRUE(hrSize == TYPE_E_BUFFERTOOSMALL || hrSize == E_OUTOFMEMORY) << std::hex << hrSize;
    list->Release();
}

class HugeLineSizes : public HugeLine, public testing::WithParamInterface<size_t> {};

TEST_P(HugeLineSizes, EndsWithTheListOrOutOfMemory)
{
    const size_t n = (GetParam() << 20) / 4;
    {
        const std::string text = Times("a@b,", n);
        ParseAndUse(m_parser, text, n);
    }
    ExpectIntact();
    // Everything the failed or finished parse took was given back: the
    // same line again meets the limit at the same place, or not at all.
    {
        const std::string text = Times("a@b,", n);
        ParseAndUse(m_parser, text, n);
    }
    ExpectIntact();
}

INSTANTIATE_TEST_SUITE_P(Megabytes, HugeLineSizes, testing::Values(20, 40, 60, 80, 200),
                         [](const testing::TestParamInfo<size_t>& info) { return std::to_string(info.param) + "MB"; });

// Quote and Unquote of the same line, which build their results in one
// string each.
TEST_F(HugeLine, QuoteAndUnquoteEndWithTheTextOrOutOfMemory)
{
    const std::string text = Times("a@b,", (static_cast<size_t>(200) << 20) / 4);
    int32_t cch = 0;
    HRESULT hr = m_parser->Quote(nullptr, 0, text.c_str(), nullptr, 0, &cch);
    EXPECT_TRUE(hr == TYPE_E_BUFFERTOOSMALL || hr == E_OUTOFMEMORY) << std::hex << hr;
    hr = m_parser->Unquote(";", 0, text.c_str(), nullptr, 0, &cch);
    EXPECT_TRUE(hr == TYPE_E_BUFFERTOOSMALL || hr == E_OUTOFMEMORY) << std::hex << hr;
    ExpectIntact();
}

}  // namespace
