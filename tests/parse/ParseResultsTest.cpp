// Whole lines through IRecipParser::Parse: the recipients each gives, with
// absent properties as absent, and the PARSE ERROR lines it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "RecipHelpers.h"
#include "ScannerOracle.h"
#include "recipline.h"

namespace {

// Stands for an absent property in the expected rows, which is not the same as a property holding
// an empty string.
const std::nullopt_t no = std::nullopt;

struct Parsed {
    HRESULT hr = E_FAIL;
    std::vector<Recipient> recips;
    std::string out;  // standard output during the call
};

// Each call makes its own parser, so no scanner state can pass from one line to the next. The text
// goes in through c_str(), so a line with a zero byte would be cut there.
Parsed ParseLine(const std::string& line)
{
    Parsed p;
    IRecipParser* parser = nullptr;
    EXPECT_EQ(CreateIRecipParser(&parser), S_OK);
    IRecipList* list = nullptr;
    testing::internal::CaptureStdout();
    p.hr = parser->Parse(line.c_str(), &list);
    // Both the C++ stream and C stdio are flushed before the capture ends, so that bytes waiting
    // in either buffer count towards this line's output.
    std::cout.flush();
    std::fflush(stdout);
    p.out = testing::internal::GetCapturedStdout();
    // The pointer stays null when nothing was handed out, and recips is then empty. Otherwise the
    // caller owns a reference, given back once the recipients are read.
    if (list) {
        p.recips = ReadList(list);
        list->Release();
    }
    parser->Release();
    return p;
}

// Builds the expected output for a run of syntax errors, one entry per rejected token. Every entry
// starts and ends with a newline, so two in a row have an empty line between them. Errors({""}) is
// not empty output: it is one error whose quoted text is empty.
std::string Errors(std::initializer_list<const char*> texts)
{
    std::string out;
    for (const char* text : texts) out += std::string("\nPARSE ERROR: \"") + text + "\"\n";
    return out;
}

// One table row: the recipients must match in number, order and every property. A Recipient lists
// display name, address type and address, in that order.
struct ParseCase {
    const char* pszName;
    std::string line;
    std::vector<Recipient> want;
    std::string out;  // expected standard output
};
// GoogleTest finds this by argument-dependent lookup and shows the input line when a row fails,
// instead of a dump of the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

// Rows that parse without a PARSE ERROR. Output can still appear: in DotIsEchoed the scanner
// echoes the dot, so "Mr. Smith" prints "." and the name becomes "Mr Smith". Places between commas
// give no recipient, yet a line of blanks gives one with no properties.
const ParseCase kGood[] = {
    {"NameAngle", "John Smith <jsmith@host>", {{"John Smith", "SMTP", "jsmith@host"}}, ""},
    {"QuotedNameAndSecond",
     "\"Smith, John\" <js@host>, bob@host",
     {{"Smith, John", "SMTP", "js@host"}, {no, "SMTP", "bob@host"}},
     ""},
    {"TrailingComment", "js@host (John Smith)", {{"John Smith", "SMTP", "js@host"}}, ""},
    {"TrailingQuotedComment", "js@host (\"Smith, John\")", {{"Smith, John", "SMTP", "js@host"}}, ""},
    {"LowerPrefixKept", "smtp:js@host", {{no, "smtp", "js@host"}}, ""},
    {"PrefixedAngle", "SMTP:<foo>", {{no, "SMTP", "foo"}}, ""},
    {"AngleWordOnly", "<jsmith>", {{no, no, "jsmith"}}, ""},
    {"NameAngleWord", "John <jsmith>", {{"John", no, "jsmith"}}, ""},
    {"Exchange", "EX:/o=Org/ou=Site/cn=Recipients/cn=js", {{no, "EX", "/o=Org/ou=Site/cn=Recipients/cn=js"}}, ""},
    {"X400", "X400:c=US;a=ADMD;p=Org;s=Smith;", {{no, "X400", "c=US;a=ADMD;p=Org;s=Smith;"}}, ""},
    {"MsMail", "NET/PO/JSMITH", {{no, "MS", "NET/PO/JSMITH"}}, ""},
    {"CcMailWithName", "#jsmith at hq", {{"at hq", "CCMAIL", "#jsmith"}}, ""},
    {"Notes",
     "CN=John Smith/OU=Sales/O=Acme@AcmeDomain",
     {{no, "LNOTES", "CN=John Smith/OU=Sales/O=Acme@AcmeDomain"}},
     ""},
    {"GroupWiseNamed", "John Smith <john.po.domain>", {{"John Smith", "NGW", "john.po.domain"}}, ""},
    {"GroupWiseQuotedName", "\"Smith, John\" <john.po.dom>", {{"Smith, John", "NGW", "john.po.dom"}}, ""},
    {"EmptyGroup", "undisclosed-recipients:;", {{no, "SMTP", "undisclosed-recipients:;"}}, ""},
    {"NameOnly", "John Smith", {{"John Smith", no, no}}, ""},
    {"CommentInsideName", "John (Sales) Smith <js@host>", {{"John (Sales) Smith", "SMTP", "js@host"}}, ""},
    {"DotIsEchoed", "Mr. Smith <s@host>", {{"Mr Smith", "SMTP", "s@host"}}, "."},
    {"NameKeepsTrailingBlank", "first last@host", {{"first ", "SMTP", "last@host"}}, ""},
    {"GroupWiseNameThenMore", "John Smith <jj.po.dom> extra", {{"John Smithextra", "NGW", "jj.po.dom"}}, ""},
    {"EmptyPlacesGiveNothing", "a@b,,c@d", {{no, "SMTP", "a@b"}, {no, "SMTP", "c@d"}}, ""},
    {"TrailingComma", "a@b,", {{no, "SMTP", "a@b"}}, ""},
    {"Empty", "", {}, ""},
    {"CommasOnly", ", ,", {}, ""},
    {"BlanksOnly", "   ", {{no, no, no}}, ""},
    {"NestedParenthesesStripOnce", "a@b ((a)b)", {{"(a)b", "SMTP", "a@b"}}, ""},
    {"SeparateGroupsStay", "a@b (a) (b)", {{"(a) (b)", "SMTP", "a@b"}}, ""},
    // the closing parenthesis at the end erases both, whatever the depth
    {"StripAtLastWhateverDepth", "a@b \"((x)\"", {{"(x", "SMTP", "a@b"}}, ""},
    {"StripAtLastOpenInside", "a@b \"(()\"", {{"(", "SMTP", "a@b"}}, ""},
    {"QuotedParenthesesStrip", "a@b \"(q)\"", {{"q", "SMTP", "a@b"}}, ""},
    {"TypedGroupWise", "NGW:john.po.domain", {{no, "NGW", "john.po.domain"}}, ""},
    {"PrefixReplacesImpliedType", "EX:NET/PO/JS", {{no, "EX", "NET/PO/JS"}}, ""},
    {"DomainLiteralInName", "John [x] <j@h>", {{"John [x]", "SMTP", "j@h"}}, ""},
    {"EscapedQuoteInName", "\"a\\\"b\" <x@y>", {{"a\"b", "SMTP", "x@y"}}, ""},
    {"FoldedSeparator", "a@b\r\n\t,\r\n c@d", {{no, "SMTP", "a@b"}, {no, "SMTP", "c@d"}}, ""},
};

// Rows with rejected or unclosed text; the call still returns S_OK. Rejected text is kept in
// parentheses after the name: "junk" turns John into "John(junk)", and the three tokens rejected
// in "a@b; c@d" join into "(; c@d)". A comma normally ends the damage, but directly after a bare
// prefix it is itself rejected, so "SMTP:, x" stays one recipient. The last two rows print no
// error at all.
const ParseCase kBroken[] = {
    {"SecondAddress", "a@b c@d", {{"(c@d)", "SMTP", "a@b"}}, Errors({"c@d"})},
    {"SemicolonSeparated", "a@b; c@d", {{"(; c@d)", "SMTP", "a@b"}}, Errors({";", " ", "c@d"})},
    {"JunkAfterAddress",
     "John <js@host> junk, x@host",
     {{"John(junk)", "SMTP", "js@host"}, {no, "SMTP", "x@host"}},
     Errors({"junk"})},
    {"CommentAfterAngle", "Bob <b@host> (Sales)", {{"Bob((Sales))", "SMTP", "b@host"}}, Errors({"(Sales)"})},
    {"PrefixBeforeComma", "SMTP:, x", {{"(, x)", no, no}}, Errors({", ", "x"})},
    {"PrefixBeforeBlank", "Fax: 555", {{"( 555)", no, no}}, Errors({" ", "555"})},
    {"PrefixAlone", "SMTP:", {{no, no, no}}, Errors({""})},
    {"OpenCommentAtEnd", "SMTP:(x", {{no, no, no}}, Errors({""})},
    {"OpenLiteralAtEnd", "SMTP:[x", {{no, no, no}}, Errors({""})},
    {"OpenCommentAfterWord", "Fax:(open", {{no, no, no}}, Errors({""})},
    // echoed bytes and error lines reach standard output in input order
    {"EchoBetweenErrors",
     "Bob <b@host> x.y",
     {{"Bob(xy)", "SMTP", "b@host"}},
     "\nPARSE ERROR: \"x\"\n.\nPARSE ERROR: \"y\"\n"},
    {"NeighboursUntouched",
     "a@b, c@d e@f, g@h",
     {{no, "SMTP", "a@b"}, {"(e@f)", "SMTP", "c@d"}, {no, "SMTP", "g@h"}},
     Errors({"e@f"})},
    {"OpenQuoteEchoed", "\"unterminated <js@host>", {{"unterminated", "SMTP", "js@host"}}, "\""},
    {"OpenAngleAtEnd", "John <js@host", {{"John", "SMTP", "js@host"}}, ""},
};

// Two fixtures over the same row type, because a table is bound to a fixture by name: each table
// then runs only the test written for it.
class GoodLines : public testing::TestWithParam<ParseCase> {};
class BrokenLines : public testing::TestWithParam<ParseCase> {};

TEST_P(GoodLines, GiveTheirRecipients)
{
    const Parsed p = ParseLine(GetParam().line);
    EXPECT_EQ(p.hr, S_OK);
    EXPECT_EQ(p.recips, GetParam().want);
    EXPECT_EQ(p.out, GetParam().out);
    // The same line also goes through both scanners, so a row fails if the tokens differ from the
    // reference even where the recipients happen to come out right.
    EXPECT_TRUE(SameAsReference(GetParam().line));
}

TEST_P(BrokenLines, KeepTheTextAndTheNeighbours)
{
    const Parsed p = ParseLine(GetParam().line);
    EXPECT_EQ(p.hr, S_OK);
    EXPECT_EQ(p.recips, GetParam().want);
    // The output is compared as one string, which also checks the order of echoed bytes and error
    // lines.
    EXPECT_EQ(p.out, GetParam().out);
    EXPECT_TRUE(SameAsReference(GetParam().line));
}

// GoogleTest needs these names to be unique within a table and made of letters and digits, so
// pszName must follow that too.
auto RowName = [](const auto& i) { return std::string(i.param.pszName); };
INSTANTIATE_TEST_SUITE_P(Parse, GoodLines, testing::ValuesIn(kGood), RowName);
INSTANTIATE_TEST_SUITE_P(Parse, BrokenLines, testing::ValuesIn(kBroken), RowName);

// Hostile lines: nothing is rejected, nothing crashes or hangs, and the
// parse succeeds (asan checks that nothing leaks).
TEST(ParseHostile, DeepUnclosedParentheses)
{
    const Parsed p = ParseLine(std::string(100000, '('));
    EXPECT_EQ(p.hr, S_OK);
    EXPECT_TRUE(p.recips.empty());
}

TEST(ParseHostile, DeepClosedParenthesesAfterAddress)
{
    // The address is followed by inner in one more pair, 50001 levels in all. Only that outer pair
    // is stripped, so the name keeps its own 50000 pairs.
    const std::string inner = std::string(50000, '(') + "x" + std::string(50000, ')');
    const Parsed p = ParseLine("a@b (" + inner + ")");
    EXPECT_EQ(p.hr, S_OK);
    EXPECT_EQ(p.recips, (std::vector<Recipient>{{inner, "SMTP", "a@b"}}));
}

TEST(ParseHostile, EveryByte)
{
    std::string all;
    // Starts at 1 because a zero byte would end the text.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    // The prefixes put the same bytes after an address and inside an open comment, literal, angle
    // address and quoted string.
    for (const std::string& line : {all, "a@b " + all, "(" + all, "[" + all, "<" + all, "\"" + all}) {
        const Parsed p = ParseLine(line);
        EXPECT_EQ(p.hr, S_OK);
    }
    // Each byte alone after a complete address. A comma there starts a second recipient, so the
    // test asks only that some recipient remains.
    for (int b = 1; b < 256; ++b) {
        const Parsed p = ParseLine(std::string("a@b ") + static_cast<char>(b) + " c");
        EXPECT_EQ(p.hr, S_OK) << "byte " << b;
        EXPECT_FALSE(p.recips.empty()) << "byte " << b;
    }
}

TEST(ParseHostile, LongLineOfManyRecipients)
{
    std::string line;
    // The line ends in ", " and must still give exactly 20000: the comma token takes the blank
    // after it, so no empty recipient follows.
    for (int i = 0; i < 20000; ++i) line += "\"User " + std::to_string(i) + "\" <u" + std::to_string(i) + "@host>, ";
    const Parsed p = ParseLine(line);
    EXPECT_EQ(p.hr, S_OK);
    ASSERT_EQ(p.recips.size(), 20000u);
    EXPECT_EQ(p.recips[19999], (Recipient{"User 19999", "SMTP", "u19999@host"}));
}

TEST(ParseHostile, LongTokens)
{
    const std::string word(1000000, 'w');
    // One million bytes in a single token of each kind; the literal is left open, and its line
    // still gives the one recipient.
    for (const std::string& line : {word, "(" + word + ")", "x [" + word, "\"" + word + "\"", word + "@host"}) {
        const Parsed p = ParseLine(line);
        EXPECT_EQ(p.hr, S_OK);
        EXPECT_EQ(p.recips.size(), 1u);
    }
}

}  // namespace
