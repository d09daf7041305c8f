// IRecipParser::Quote as the host calls it: argument tests, the flag's low
// byte, and allocation failure (the caller-buffer protocol:
// tests/interface/BufferProtocolTest.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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

// The text quoted by a parser object that has never quoted before.
std::string QuoteFresh(const char* const* separators, int32_t flag, const std::string& text)
{
    Parser parser;
    std::vector<char> buf(text.size() * 4 + 64);
    int32_t cch = 0;
    EXPECT_EQ(parser->Quote(separators, flag, text.c_str(), buf.data(), static_cast<int32_t>(buf.size()), &cch), S_OK);
    return buf.data();
}

// One parser quotes line after line with the scanner of the line before:
// long lines (one past the size of a kept buffer, one whose scanner works
// out its marks), short ones with what a line can leave behind (an open
// comment, open brackets, a type word, pending text), each with other
// separators than the line before. Each result is a fresh parser's.
TEST(QuoteInterface, OneParserLineAfterLineAsFreshParsers)
{
    const char* const semicolons[] = {";", nullptr};
    const char* const doubled[] = {";;", ",", nullptr};
    const char* const none[] = {nullptr};
    const char* const* const arrays[] = {nullptr, semicolons, doubled, none};
    std::string longLine;
    while (longLine.size() <= 9000) longLine += "Ann Lee <a b@host>; (x) c.d@host, ";
    std::string marked = "SMTP:";
    for (int i = 0; i < 600; ++i) marked += "a b@c ";
    const std::string lines[] = {longLine,         "(open comment", "(c) user@host; v w@host", "<open <brackets",
                                 "SMTP:typed a b", "x) y (z",       "pending text;;",          marked,
                                 "a;b;;c,d",       longLine};
    Parser parser;
    for (size_t i = 0; i < std::size(lines); ++i) {
        const char* const* separators = arrays[i % std::size(arrays)];
        const int32_t flag = i % 5 == 4 ? 1 : 0;
        const std::string& text = lines[i];
        std::vector<char> buf(text.size() * 4 + 64);
        int32_t cch = 0;
        ASSERT_EQ(parser->Quote(separators, flag, text.c_str(), buf.data(), static_cast<int32_t>(buf.size()), &cch),
                  S_OK)
            << i;
        EXPECT_EQ(std::string(buf.data()), QuoteFresh(separators, flag, text)) << "line " << i;
    }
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
