// TerminalTest.cpp: control characters escaped for what people read, and
// the progress line of a file read past the size it had.
#include <gtest/gtest.h>

#include <string>

#include "OutputForms.h"
#include "Terminal.h"

namespace {

TEST(Terminal, EscapesEveryControlCharacterAndNothingElse)
{
    const struct {
        std::string text, escaped;
    } kCases[] = {
        {"plain @ <a@b>", "plain @ <a@b>"},
        {"a\x1b[2Jb", "a\\x1B[2Jb"},
        {"\t\n\r", "\\t\\n\\r"},
        {"\x7f", "\\x7F"},
        {"x\xc2\x9b"
         "2J",
         "x\\xC2\\x9B2J"},  // U+009B, the one-character CSI
        {"x\x9b"
         "2J",
         "x\\x9B2J"},                                              // the byte alone, no UTF-8
        {"\xc2\xa0\xe2\x80\xae", "\xc2\xa0\xe2\x80\xae"},          // U+00A0 and U+202E are no controls
        {"J\xe9r\xf4me", "J\xe9r\xf4me"},                          // bytes above 0x9F stay
        {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},  // continuation bytes 0x80-0x9F
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(EscapeControls(c.text), c.escaped) << c.text;
        EXPECT_EQ(HoldsControl(c.text), c.text != c.escaped) << c.text;
    }
    EXPECT_EQ(TsvRecord({std::string("a\\\x1b\t\xc2\x85")}), "a\\\\\\x1B\\t\\xC2\\x85\n");
    EXPECT_EQ(CsvRecord({std::string("a\x1b")}), "a\x1b\r\n");
}

TEST(Terminal, ProgressLineStaysWithinTheBarPastTheSize)
{
    EXPECT_EQ(ProgressLine("f", 0, 8u << 20), "\rf [                         ]   0% 0/8 MB");
    EXPECT_EQ(ProgressLine("f", 4u << 20, 8u << 20), "\rf [############             ]  50% 4/8 MB");
    EXPECT_EQ(ProgressLine("f", 8u << 20, 8u << 20), "\rf [#########################] 100% 8/8 MB");
    // A file that grew: 100%, and the bytes as read.
    EXPECT_EQ(ProgressLine("f", 24u << 20, 8u << 20), "\rf [#########################] 100% 24/8 MB");
    EXPECT_EQ(ProgressLine("f", 5, 0), "\rf [#########################] 100% 0/0 MB");
}

}  // namespace
