// Unquoting: UnquoteString over its table, and IRecipParser::Unquote with
// its argument tests and allocation failure (the caller-buffer protocol:
// tests/interface/BufferProtocolTest.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FailingAlloc.h"
#include "ScannerCommon.h"
#include "Unquote.h"
#include "UnquoteFlexLexer.h"
#include "recipline.h"

namespace {

// One row of the table that two parameterized tests share, one calling UnquoteString directly and
// one going through the interface. A null pszComma and an empty one are different cases: null
// keeps commas, "" removes them, as "a,b,c" giving "abc" shows.
struct UnquoteCase {
    const char* pszName;
    std::string text;
    const char* pszComma;  // null: commas stay commas
    bool bStrip;
    std::string want;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnquoteCase. Without it a failing row would be shown as raw bytes instead of its text.
void PrintTo(const UnquoteCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

// A new row needs a unique name of letters, digits or underscores, since it becomes part of a test
// name. Its text must hold no zero byte, because the interface test passes it as a C string, and
// its want must fit 63 characters and a terminator.
const UnquoteCase kUnquote[] = {
    {"QuotedNameKeepsComma", "\"Last, First\" <addr>", nullptr, false, "Last, First <addr>"},
    {"CommaReplaced", "x,y", "; ", false, "x; y"},
    {"CommaInQuotesKept", "\"a,b\",c", ";", false, "a,b;c"},
    {"CommaAfterNestedParens", "(a(b)c)d,e", ";", false, "(a(b)c)d;e"},
    {"CommaInParensKept", "a (b,c) d", ";", false, "a (b,c) d"},
    {"EmptyReplacementDropsCommas", "a,b,c", "", false, "abc"},
    {"PrefixKept", "SMTP:addr", nullptr, false, "SMTP:addr"},
    {"PrefixStripped", "SMTP:addr", nullptr, true, "addr"},
    {"RunOfPrefixesStripped", "abc:def:ghi", nullptr, true, "ghi"},
    {"PrefixAfterBlankStripped", "a b:c", nullptr, true, "a c"},
    {"ColonAfterUnderscoreKept", "_a:b", nullptr, true, "_b"},
    {"PrefixInQuotesKept", "\"SMTP:x\"", nullptr, true, "SMTP:x"},
    {"EscapedQuote", "\"a\\\"b\"", nullptr, false, "a\"b"},
    {"EscapedBackslash", "\"a\\\\b\"", nullptr, false, "a\\b"},
    {"BackslashOutsideGroupsKept", "a\\b", nullptr, false, "a\\b"},
    {"EscapeInParens", "(comment \"x\" \\) y)", nullptr, false, "(comment \"x\" ) y)"},
    {"EscapeInBrackets", "[x\\]y],z", nullptr, false, "[x]y],z"},
    {"QuotesInsideWord", "te\"s\"t", nullptr, false, "test"},
    {"OpenQuoteClosedAtEnd", "\"unterminated", nullptr, false, "unterminated"},
    {"LoneQuote", "\"", nullptr, false, ""},
    {"EmptyQuotes", "\"\"", nullptr, false, ""},
    {"SingleQuotesKept", "'single'", nullptr, false, "'single'"},
    {"CarriageReturnInQuotesCopied", "\"a\rb\"", nullptr, false, "a\rb"},
    {"BracketInBracketsCopied", "[a[b]c", nullptr, false, "[a[b]c"},
    {"OpenParenClosedAtEnd", "(a,b", ";", false, "(a,b"},
    {"EscapeAtEnd", "\"a\\", nullptr, false, "a"},
    {"HighBytes", "\"J\xf6rg\" \xff", nullptr, false, "J\xf6rg \xff"},
};

class UnquoteTable : public testing::TestWithParam<UnquoteCase> {};

TEST_P(UnquoteTable, GivesThePlainValue)
{
    const UnquoteCase& c = GetParam();
    std::string text = c.text;
    // The value is checked twice because UnquoteString both returns the result and rewrites its
    // argument in place.
    EXPECT_EQ(UnquoteString(text, c.pszComma, c.bStrip), c.want);
    EXPECT_EQ(text, c.want);
}

// The same rows through the interface, with a buffer that fits exactly.
TEST_P(UnquoteTable, ThroughTheInterface)
{
    const UnquoteCase& c = GetParam();
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    char buf[64];
    // The '#' filling and the odd count -7 are marks: if they are still there after the call,
    // nothing was written.
    std::memset(buf, '#', sizeof buf);
    int32_t cch = -7;
    const HRESULT hr = parser->Unquote(c.pszComma, c.bStrip, c.text.c_str(), buf, sizeof buf, &cch);
    EXPECT_EQ(hr, S_OK);
    if (c.want.empty()) {
        EXPECT_EQ(cch, -7);  // an empty result touches nothing
        EXPECT_EQ(buf[0], '#');
    } else {
        // The count includes the terminating zero, so "x; y" reports 5.
        EXPECT_EQ(cch, static_cast<int32_t>(c.want.size() + 1));
        EXPECT_EQ(std::string(buf), c.want);
    }
    parser->Release();
}

INSTANTIATE_TEST_SUITE_P(Unquote, UnquoteTable, testing::ValuesIn(kUnquote),
                         [](const auto& i) { return std::string(i.param.pszName); });

TEST(Unquote, ReadsUpToTheFirstZeroByte)
{
    // The explicit length 5 takes in the zero byte and the b behind it. Without it the constructor
    // itself would stop at the zero and the test would prove nothing.
    std::string text("\"a\"\0b", 5);
    EXPECT_EQ(UnquoteString(text, nullptr, false), "a");
}

TEST(Unquote, DeepNestingDoesNotRecurse)
{
    // One level of recursion per parenthesis could exhaust the stack here. The parentheses are
    // never closed, so the comma counts as inside them and is not replaced by the semicolon.
    std::string text = std::string(100000, '(') + ",";
    EXPECT_EQ(UnquoteString(text, ";", false), std::string(100000, '(') + ",");
}

// flex's fatal conditions end in LexerError, which must throw rather than
// end the process: calling the generated base's yylex of a yyclass scanner
// is one such condition.
TEST(UnquoteScanner, FatalConditionThrowsInsteadOfExiting)
{
    std::istringstream input("x");
    std::ostringstream output;
    // Declared before the lexer, so it is destroyed after it and covers the lexer's whole life.
    ScannerMemoryScope scannerRun(1);
    UnquoteFlexLexer lexer(&input, &output);
    testing::internal::CaptureStderr();
    // The qualified name bypasses virtual dispatch; a plain yylex call would run the derived
    // scanner's own function and not reach the fatal condition.
    EXPECT_THROW(lexer.UnquoteBaseFlexLexer::yylex(), std::runtime_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "yyFlexLexer::yylex invoked but %option yyclass used\n");
}

// The message text alone decides the exception type. Since bad_alloc is not a runtime_error, the
// two kinds of expectation cannot pass for each other.
TEST(UnquoteScanner, OutOfMemoryMessagesThrowBadAlloc)
{
    EXPECT_THROW(ThrowScannerError("out of dynamic memory in yy_create_buffer()"), std::bad_alloc);
    EXPECT_THROW(ThrowScannerError("out of memory expanding start-condition stack"), std::bad_alloc);
    EXPECT_THROW(ThrowScannerError("start-condition stack underflow"), std::runtime_error);
}

// Releases the parser however the test ends, including the early return of a failed ASSERT. The
// constructor uses EXPECT because ASSERT returns from its function, which a constructor does not
// allow.
struct Parser {
    IRecipParser* p = nullptr;
    Parser() { EXPECT_EQ(CreateIRecipParser(&p), S_OK); }
    ~Parser() { p->Release(); }
};

TEST(UnquoteInterface, ArgumentTestsComeFirstAndChangeNothing)
{
    Parser parser;
    char buf[8] = "keep";
    int32_t cch = -7;
    EXPECT_EQ(parser.p->Unquote(nullptr, 0, nullptr, buf, sizeof buf, &cch), E_INVALIDARG);
    EXPECT_EQ(parser.p->Unquote(nullptr, 0, "a", buf, sizeof buf, nullptr), E_INVALIDARG);
    // A null buffer is refused here because the size is 4; with size 0 it is a valid way to ask
    // for the length.
    EXPECT_EQ(parser.p->Unquote(nullptr, 0, "a", nullptr, 4, &cch), E_INVALIDARG);
    EXPECT_EQ(cch, -7);
    EXPECT_STREQ(buf, "keep");
}

TEST(UnquoteInterface, EmptyResultLeavesBufferAndCount)
{
    Parser parser;
    char buf[4] = "abc";
    int32_t cch = -7;
    // Three ways to an empty result: no text, quotes around nothing, and a stripped prefix with
    // nothing after it. The marks are not reset between them, as no call may change them.
    for (const char* text : {"", "\"\"", "SMTP:"}) {
        EXPECT_EQ(parser.p->Unquote(nullptr, 1, text, buf, sizeof buf, &cch), S_OK) << text;
        EXPECT_EQ(cch, -7);
        EXPECT_STREQ(buf, "abc");
    }
}

TEST(UnquoteInterface, OnlyTheLowByteOfTheFlagCounts)
{
    Parser parser;
    char buf[16];
    int32_t cch = 0;
    // 0x100 has a zero low byte, so the prefix stays; 0x101 has 1 there, so it is stripped.
    ASSERT_EQ(parser.p->Unquote(nullptr, 0x100, "SMTP:x", buf, sizeof buf, &cch), S_OK);
    EXPECT_STREQ(buf, "SMTP:x");
    ASSERT_EQ(parser.p->Unquote(nullptr, 0x101, "SMTP:x", buf, sizeof buf, &cch), S_OK);
    EXPECT_STREQ(buf, "x");
}

// A result longer than the count can give is refused before it is built
// (100 000 commas each becoming 1 MB would be 100 GB), while a field whose
// commas are quoted, and so stay as they are, still succeeds.
TEST(UnquoteInterface, ResultTooLongForTheCountIsRefusedAtOnce)
{
    Parser parser;
    const std::string replacement(1 << 20, ';');
    const std::string commas(100000, ',');
    char buf[4] = "abc";
    int32_t cch = -7;
    EXPECT_EQ(parser.p->Unquote(replacement.c_str(), 0, commas.c_str(), buf, sizeof buf, &cch), E_FAIL);
    EXPECT_EQ(cch, -7);
    EXPECT_STREQ(buf, "abc");

    const std::string quoted = "\"" + commas + "\"";
    // The quotes go and the 100000 commas stay, so the size needed is 100001 with the terminator.
    EXPECT_EQ(parser.p->Unquote(replacement.c_str(), 0, quoted.c_str(), nullptr, 0, &cch), TYPE_E_BUFFERTOOSMALL);
    EXPECT_EQ(cch, 100001);
    // The limit leaves out the terminator and may be met exactly: 100000 characters do not exceed
    // 100000 but do exceed 99999. Likewise "a,b" becomes "a;;b", 4 characters, which exceeds 3 and
    // not 4.
    EXPECT_FALSE(UnquotedLengthExceeds(quoted.c_str(), replacement.c_str(), false, 100000));
    EXPECT_TRUE(UnquotedLengthExceeds(quoted.c_str(), replacement.c_str(), false, 99999));
    EXPECT_TRUE(UnquotedLengthExceeds("a,b", ";;", false, 3));
    EXPECT_FALSE(UnquotedLengthExceeds("a,b", ";;", false, 4));
}

// Every allocation fails in turn, the scanner's own included: the result
// is E_OUTOFMEMORY and the buffer and count are untouched, or the run
// succeeds with the whole text; never a shortened one.
TEST(UnquoteInterface, EveryAllocationFailureIsReported)
{
    Parser parser;
    // One text with quotes, nested parentheses, brackets, escapes, a comma to replace and a prefix
    // to strip. In the result two blanks follow the semicolon, one from the replacement and one
    // from the text itself.
    const std::string text = "\"Smith, John\" (a (b) c\\)) [x\\]y], SMTP:" + std::string(2000, 'z');
    const std::string want = "Smith, John (a (b) c)) [x]y];  " + std::string(2000, 'z');
    std::string buf(4096, '#');
    int32_t cch = -7;
    HRESULT hr = S_OK;
    const size_t points = failalloc::Sweep(
        [&] {
            // Reset inside the run, so that each check sees only what its own run wrote.
            cch = -7;
            buf.assign(4096, '#');
            hr = parser.p->Unquote("; ", 1, text.c_str(), &buf[0], static_cast<int32_t>(buf.size()), &cch);
        },
        [&](size_t n, bool fired) {
            if (fired) {
                EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                EXPECT_EQ(cch, -7) << n;
                EXPECT_EQ(buf[0], '#') << n;
            } else {
                EXPECT_EQ(hr, S_OK);
                EXPECT_EQ(std::string(buf.c_str()), want);
            }
        });
    // Guards against a sweep that hardly fails anything, which would pass the checks above while
    // testing little.
    EXPECT_GT(points, 5u);
}

}  // namespace
