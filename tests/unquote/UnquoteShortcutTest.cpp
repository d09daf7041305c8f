// UnquoteString against the scanner run it sometimes skips: for every text,
// whichever way UnquoteString takes, the result must be the scanner's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScannerCommon.h"
#include "TestText.h"
#include "Unquote.h"

namespace {

struct Options {
    const char* pszName;
    const char* pszComma;
    bool bStrip;
};

const Options kOptions[] = {
    {"CommasStay", nullptr, false}, {"CommaAsComma", ",", false},      {"CommaReplaced", "; ", false},
    {"CommaDropped", "", false},    {"PrefixStripped", nullptr, true},
};

class UnquoteShortcut : public testing::TestWithParam<Options> {
protected:
    void ExpectAsScanner(const std::string& text)
    {
        const Options& o = GetParam();
        std::string fast = text;
        std::string slow = text;
        UnquoteString(fast, o.pszComma, o.bStrip);
        UnquoteStringByScanner(slow, o.pszComma, o.bStrip);
        EXPECT_EQ(fast, slow) << "text: \"" << text << '"';
    }
};

// The shapes the shortcut tells apart, and the ones next to its edges.
TEST_P(UnquoteShortcut, NamedShapes)
{
    const char* const texts[] = {
        "",          "plain",   "John Smith", "\"Smith, John\"", "\"a\" b \"c\"", "te\"s\"t",
        "\"open",    "\"",      "\"\"",       "(a \"b\" c)",     "\"(a)\"",       "[x \"y\"]",
        "\"x\" [y]", "a\\b",    "\"a\\\"b\"", "SMTP:x",          "\"SMTP:x\"",    "a,b",
        "\"a,b\",c", "(a,b),c", "\"a\rb\"",   "a\r\nb",          "\"J\xf6rg\"",   "a)b",
        "a]b",       "\")\"",   "x\"y(z\"",
    };
    for (const char* text : texts) ExpectAsScanner(text);
}

// Seeded random texts over the bytes the scanner treats specially, blanks,
// letters and a high byte.
TEST_P(UnquoteShortcut, RandomTexts)
{
    const char alphabet[] = "\"\\(),:[] \t\r\naZ0_.@<>;\xe9";
    Random random(20261222);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (size_t n = random.Below(13); n > 0; --n) text += alphabet[random.Below(sizeof alphabet - 1)];
        ExpectAsScanner(text);
        if (HasFailure()) return;
    }
}

// Without the scanner the shared buffer size still grows for the text.
TEST(UnquoteShortcut, RaisesTheScannerBufferSize)
{
    std::string text = "\"" + std::string(40000, 'q') + "\"";
    UnquoteString(text, nullptr, false);
    EXPECT_EQ(text, std::string(40000, 'q'));
    EXPECT_GE(ScannerBufferSize(), 2 * 40002 + 10);
}

INSTANTIATE_TEST_SUITE_P(Unquote, UnquoteShortcut, testing::ValuesIn(kOptions),
                         [](const auto& i) { return std::string(i.param.pszName); });

}  // namespace
