// IRecipParser::Quote as the host calls it: argument tests, the flag's low
// byte, and allocation failure (the caller-buffer protocol:
// tests/interface/BufferProtocolTest.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FailingAlloc.h"
#include "recipline.h"

namespace {

struct Parser {
    IRecipParser* p = nullptr;
    Parser() { CreateIRecipParser(&p); }
    ~Parser() { p->Release(); }
    IRecipParser* operator->() const { return p; }
};

TEST(QuoteInterface, SeparatorsAndFlag)
{
    Parser parser;
    char buf[64];
    int32_t cch = 0;
    const char* const semicolons[] = {";;", nullptr};
    ASSERT_EQ(parser->Quote(semicolons, 0, "u@host;; v@host", buf, sizeof buf, &cch), S_OK);
    EXPECT_STREQ(buf, "u@host, v@host");
    // only the low byte of the flag counts
    ASSERT_EQ(parser->Quote(nullptr, 0x100, "a b, c d", buf, sizeof buf, &cch), S_OK);
    EXPECT_STREQ(buf, "a b, c d");
    ASSERT_EQ(parser->Quote(nullptr, 0x101, "a b, c d", buf, sizeof buf, &cch), S_OK);
    EXPECT_STREQ(buf, "a b\", c\" d");
}

// Refusals and the empty result change neither buf nor *pcch.
TEST(QuoteInterface, Refusals)
{
    Parser parser;
    char buf[8] = "zzz";
    int32_t cch = 99;
    EXPECT_EQ(parser->Quote(nullptr, 0, nullptr, buf, sizeof buf, &cch), E_INVALIDARG);
    EXPECT_EQ(parser->Quote(nullptr, 0, "x", buf, sizeof buf, nullptr), E_INVALIDARG);
    EXPECT_EQ(parser->Quote(nullptr, 0, "x", nullptr, 1, &cch), E_INVALIDARG);
    EXPECT_EQ(parser->Quote(nullptr, 0, "", buf, sizeof buf, &cch), E_FAIL);
    EXPECT_EQ(cch, 99);
    EXPECT_STREQ(buf, "zzz");
}

TEST(QuoteInterface, OutOfMemory)
{
    Parser parser;
    char buf[128] = "zzz";
    int32_t cch = 99;
    HRESULT hr = S_OK;
    const char* const separators[] = {";", ",", nullptr};
    const size_t points = failalloc::Sweep(
        [&] { hr = parser->Quote(separators, 0, "Lee, Ann <a b@host>; CN=x y/O=z@d", buf, sizeof buf, &cch); },
        [&](size_t n, bool fired) {
            if (!fired) return;
            EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
            EXPECT_EQ(cch, 99) << n;
            EXPECT_STREQ(buf, "zzz") << n;
        });
    EXPECT_GT(points, 0u);
    ASSERT_EQ(hr, S_OK);
    EXPECT_STREQ(buf, "Lee, Ann <\"a b\"@host>, CN=\"x y\"/O=z@d");
}

}  // namespace
