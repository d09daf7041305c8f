// The recipient scanner on its own: the tokens and texts it yields, what it
// echoes, and that the end of input stays final in every start condition.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RecipientLexer.h"
#include "RecipientLookahead.h"
#include "ScannerCommon.h"
#include "ScannerOracle.h"
#include "grammar.hpp"

namespace {

// "NAME text" per token; END is always last and checked separately.
using Tokens = std::vector<std::string>;

// What one scan gives back. tokens keeps the closing END as its last entry, while the tables leave
// it out, so a caller adds "END " before comparing. echoed holds the bytes that reached standard
// output instead of a token.
struct Scan {
    Tokens tokens;
    std::string echoed;
};

// Scans to END, then calls the scanner three more times, which must give
// END with an empty text each time.
Scan ScanLine(const std::string& line)
{
    Scan scan;
    // Capture starts before the lexer exists. The lexer gets an input stream and no output stream,
    // so bytes that no rule turns into a token are echoed to std::cout, where only the capture can
    // see them.
    testing::internal::CaptureStdout();
    {
        std::istringstream input(line);
        // Declared before the lexer, so it is destroyed after it and covers the lexer's whole
        // life. The inner block ends all of these objects before the captured output is read.
        ScannerMemoryScope scannerRun(line.size());
        RecipientFlexLexer lexer(&input);
        // Built from the whole line and tied to this lexer before the first yylex call. It is a
        // named object so that it lasts through the last of those calls.
        const RecipientLookahead lookahead(line, &lexer);
        for (;;) {
            const int token = lexer.yylex();
            // The text is copied at once because the next yylex call may overwrite the lexer's
            // buffer. A token with empty text still gets the separating blank, which is why END
            // appears as "END " with a trailing blank.
            scan.tokens.push_back(std::string(TokenName(token)) + " " + lexer.YYText());
            if (token == END) break;
        }
        // EXPECT rather than ASSERT: a fatal assertion can't be used in a function that returns a
        // value.
        for (int again = 0; again < 3; ++again) {
            const int token = lexer.yylex();
            EXPECT_EQ(token, END) << "call " << again << " after the end";
            EXPECT_STREQ(lexer.YYText(), "");
        }
    }
    // The C++ stream is flushed first, since it may pass its bytes on to stdio, and stdio's own
    // buffer after it.
    std::cout.flush();
    std::fflush(stdout);
    scan.echoed = testing::internal::GetCapturedStdout();
    return scan;
}

struct ScanCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* pszName;
    std::string line;
    Tokens want;  // without the final END
    // The exact bytes expected on standard output, in order; empty when nothing is echoed.
    std::string echoed;
};
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

// Tokens and echo together need not add up to the line. In "Mr. Smith <s@host>" the dot is echoed,
// but the angle brackets and the blank before them show up in neither. An open comment can also
// vanish, as in "SMTP:(open", while "(ab\cd)" echoes "(ab\" and yields the rest as COMMENT_TEXT
// "cd)". Case matters too: "X400:" is a prefix, but "x400:c=US;" is read as one group that ends at
// the first semicolon.
const ScanCase kScans[] = {
    {"NameAndAngleAddress",
     "John Smith <jsmith@host>",
     {"ATOM John", "WHITESPACE  ", "ATOM Smith", "SMTP_ADDR jsmith@host"},
     ""},
    {"QuotedNameThenSecond",
     "\"Smith, John\" <js@host>, bob@host",
     {"QUOTED_STRING \"Smith, John\"", "SMTP_ADDR js@host", "COMMA , ", "SMTP_ADDR bob@host"},
     ""},
    {"TypePrefix", "SMTP:jsmith@host", {"TYPE_PREFIX SMTP", "SMTP_ADDR jsmith@host"}, ""},
    {"X400Prefix", "X400:c=US;a=ADMD;p=Org;s=Smith;", {"TYPE_PREFIX X400", "X400_ADDR c=US;a=ADMD;p=Org;s=Smith;"}, ""},
    {"LowerX400IsAGroup", "x400:c=US;a=B;", {"SMTP_ADDR x400:c=US;", "X400_ADDR a=B;"}, ""},
    {"Exchange", "/o=Org/ou=Site/cn=Recipients/cn=js", {"EX_ADDR /o=Org/ou=Site/cn=Recipients/cn=js"}, ""},
    {"MsMail", "NET/PO/JSMITH", {"MS_ADDR NET/PO/JSMITH"}, ""},
    {"NotesCanonical",
     "CN=John Smith/OU=Sales/O=Acme@AcmeDomain",
     {"LNOTES_ADDR CN=John Smith/OU=Sales/O=Acme@AcmeDomain"},
     ""},
    {"GroupWiseNamed", "John Smith <john.po.domain>", {"NGW_ADDR John Smith <john.po.domain>"}, ""},
    {"EmptyGroup", "undisclosed-recipients:;", {"SMTP_ADDR undisclosed-recipients:;"}, ""},
    {"AddressThenComment",
     "js@host (John Smith)",
     {"SMTP_ADDR js@host", "WHITESPACE  ", "COMMENT_TEXT (John Smith)"},
     ""},
    {"NestedComment", "(a (nested) one)", {"COMMENT_TEXT (a (nested) one)"}, ""},
    {"SemicolonIsSpecial", "a@b; c@d", {"SMTP_ADDR a@b", "SPECIAL ;", "WHITESPACE  ", "SMTP_ADDR c@d"}, ""},
    {"FoldedComma", "a@b\r\n\t, c@d", {"SMTP_ADDR a@b", "COMMA \r\n\t, ", "SMTP_ADDR c@d"}, ""},
    {"DotIsEchoed", "Mr. Smith <s@host>", {"ATOM Mr", "WHITESPACE  ", "ATOM Smith", "SMTP_ADDR s@host"}, "."},
    {"OpenQuoteIsEchoed", "\"unterminated <js@host>", {"ATOM unterminated", "SMTP_ADDR js@host"}, "\""},
    {"QuotedPair", "a\\,b@host", {"ATOM a", "QUOTED_PAIR \\,", "SMTP_ADDR b@host"}, ""},
    {"BackslashInComment", "(ab\\cd) <x@host>", {"COMMENT_TEXT cd)", "SMTP_ADDR x@host"}, "(ab\\"},
    {"Empty", "", {}, ""},
    {"OpenCommentAfterPrefix", "SMTP:(open", {"TYPE_PREFIX SMTP"}, ""},
    {"OpenLiteralAfterPrefix", "SMTP:[x", {"TYPE_PREFIX SMTP"}, ""},
    {"OpenCommentAfterWord", "Fax:(open", {"TYPE_PREFIX Fax"}, ""},
    {"OpenNestedComment", "((a)(b", {}, ""},
    {"OpenAngle", "<a@b", {"SMTP_ADDR a@b"}, ""},
    {"OpenAngleOnly", "x <", {"ATOM x"}, ""},
    {"AngleWords", "<jsmith>", {"ANGLE_TEXT jsmith"}, ""},
    {"AngleWordsWithBlanks", "< a b  c >", {"ANGLE_TEXT a b", "ANGLE_TEXT c"}, "  "},
    {"DomainLiteral", "x [1.2.3.4]", {"ATOM x", "WHITESPACE  ", "DOMAIN_LITERAL [1.2.3.4]"}, ""},
    {"BarBeforeAtIsSmtp", "a|b@c", {"SMTP_ADDR a|b@c"}, ""},
    {"HashBeforeBarIsCcMail", "#a|b", {"CCMAIL_ADDR #a|b"}, ""},
    {"TwoAtsIsNotes", "a@b@c", {"LNOTES_ADDR a@b@c"}, ""},
    {"NotesBars", "a|b|c", {"LNOTES_ADDR a|b|c"}, ""},
    {"DotBetweenAtoms", "a.b", {"ATOM a", "ATOM b"}, "."},
    {"GroupWiseTwoParts", "user.po", {"NGW_ADDR user.po"}, ""},
    {"GroupWiseBracketed", "u:[po.dom].user@host", {"NGW_ADDR u:[po.dom].user@host"}, ""},
    {"X400DomainDefined", "c=US;a=B;dda:RFC-822=x.y;", {"X400_ADDR c=US;a=B;dda:RFC-822=x.y;"}, ""},
    {"LoneSpecials", "= @ ) > ]", {"WHITESPACE  ", "WHITESPACE  ", "WHITESPACE  ", "WHITESPACE  "}, "=@)>]"},
    {"EmptyQuotes", "\"\"", {}, "\"\""},
    {"HighBytesAreAtoms", "J\xf6rg \x80\xff", {"ATOM J\xf6rg", "WHITESPACE  ", "ATOM \x80\xff"}, ""},
    {"BareCarriageReturn", "a\rb", {"ATOM a", "ATOM b"}, "\r"},
};

class ScannerTokens : public testing::TestWithParam<ScanCase> {};

TEST_P(ScannerTokens, YieldsTheTableTokensThenEndForever)
{
    const ScanCase& c = GetParam();
    const Scan scan = ScanLine(c.line);
    Tokens want = c.want;
    want.push_back("END ");
    EXPECT_EQ(scan.tokens, want);
    EXPECT_EQ(scan.echoed, c.echoed);
    // The table fixes the expected result by hand; this also compares the same line with the
    // reference scanner, so a changed rule has to satisfy both.
    EXPECT_TRUE(SameAsReference(c.line));
}

INSTANTIATE_TEST_SUITE_P(Scanner, ScannerTokens, testing::ValuesIn(kScans),
                         [](const auto& i) { return std::string(i.param.pszName); });

// Every byte but zero is an ordinary character in every start condition;
// each alone, and each inside a comment, a literal and angle brackets,
// scans to END without a fatal error.
TEST(Scanner, EveryByteInEveryStartCondition)
{
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int b = 1; b < 256; ++b) {
        const std::string ch(1, static_cast<char>(b));
        // Six lines for each byte, 1530 scans in all. The three unclosed forms reach the end of
        // input inside an open condition; the last two put the byte in a closed comment and
        // between two atoms.
        for (const std::string& line : {ch, "(" + ch, "[" + ch, "<" + ch, "(" + ch + ")", "a" + ch + "b"}) {
            const Scan scan = ScanLine(line);
            // Fatal, because back() on an empty vector is undefined.
            ASSERT_FALSE(scan.tokens.empty());
            EXPECT_EQ(scan.tokens.back(), "END ") << "byte " << b;
            EXPECT_TRUE(SameAsReference(line));
        }
    }
}

TEST(Scanner, DeepNestingDoesNotRecurse)
{
    // A hundred thousand open comments yield nothing but END. With as many closing brackets, the
    // whole 200000 bytes come back as a single COMMENT_TEXT.
    const std::string open(100000, '(');
    EXPECT_EQ(ScanLine(open).tokens, Tokens{"END "});
    const std::string closed = open + std::string(100000, ')');
    EXPECT_EQ(ScanLine(closed).tokens, (Tokens{"COMMENT_TEXT " + closed, "END "}));
}

// Long runs that once made the scanner read to the end of the run from
// every token in it (time quadratic in the run): a hundred thousand units,
// counted by token kind. The same shape at two hundred units (and a
// thousand bytes of its suffix) must agree with the reference scanner, so
// that the counts are the rules' own.
struct LongRunCase {
    const char* pszName;
    std::string prefix;
    std::string unit;
    std::string suffix;
    // A kind that never occurs must be left out, not listed as zero, because the counted map only
    // gains an entry when a token of that kind is seen.
    std::map<std::string, size_t> want;  // tokens by kind, END left out
    size_t cchEchoed;
};
void PrintTo(const LongRunCase& c, std::ostream* os)
{
    *os << c.pszName;
}

constexpr size_t kUnits = 100000;

// The default cchSuffix keeps the whole suffix, since substr cuts a count that is too large to
// what is there.
std::string LongRun(const LongRunCase& c, size_t units, size_t cchSuffix = std::string::npos)
{
    std::string text = c.prefix;
    for (size_t i = 0; i < units; ++i) text += c.unit;
    return text + c.suffix.substr(0, cchSuffix);
}

// The counts follow from the shape. "CN=" and then "x." repeated gives one atom for CN and one for
// each x, so kUnits + 1; the "=" and each dot are echoed, again kUnits + 1. A fold is three bytes,
// so AngleFolds echoes 3 * kUnits.
const LongRunCase kLongRuns[] = {
    {"SpacedWords", "", "a ", "", {{"ATOM", kUnits}, {"WHITESPACE", kUnits}}, 0},
    {"DottedAtoms", "", "a.", "", {{"ATOM", kUnits}}, kUnits},
    {"Dots", "", ".", "", {}, kUnits},
    {"DottedPairs", "", "ab.c.", "", {{"NGW_ADDR", kUnits}}, kUnits},
    {"DottedAtomsThenColon", "", "a.", ":" + std::string(kUnits, 'x'), {{"ATOM", kUnits + 1}, {"SPECIAL", 1}}, kUnits},
    {"AngleBlanks", "<a", " ", "", {{"ANGLE_TEXT", 1}}, kUnits},
    {"AngleFolds", "<a", "\r\n ", "", {{"ANGLE_TEXT", 1}}, 3 * kUnits},
    {"OpenQuoteThenDots", "\"", ".", "", {}, kUnits + 1},
    {"CommonNameThenDots", "CN=", "x.", "", {{"ATOM", kUnits + 1}}, kUnits + 1},
    {"X400PrefixThenWords", "X400:", "b ", "", {{"TYPE_PREFIX", 1}, {"ATOM", kUnits}, {"WHITESPACE", kUnits}}, 0},
    {"KeyThenWords", "c=", "c ", "", {{"ATOM", kUnits + 1}, {"WHITESPACE", kUnits}}, 1},
    {"ExchangeThenDots", "/o=", ".", "", {{"ATOM", 1}}, kUnits + 2},
};

class ScannerLongRuns : public testing::TestWithParam<LongRunCase> {};

// No time is measured here: a scanner that went quadratic again would show as a very slow test,
// not as a failed expectation.
TEST_P(ScannerLongRuns, CountTheirTokensAndAgreeWithTheReference)
{
    const LongRunCase& c = GetParam();
    const TokenStream stream = ScanWithRecipientScanner(LongRun(c, kUnits));
    std::map<std::string, size_t> got;
    for (const auto& token : stream.tokens)
        if (token.first != END) ++got[TokenName(token.first)];
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(stream.echoed.size(), c.cchEchoed);
    // The limit of 1000 matters only to the row with a suffix, which is cut to the colon and 999
    // bytes of its run.
    EXPECT_TRUE(SameAsReference(LongRun(c, 200, 1000)));
}

INSTANTIATE_TEST_SUITE_P(Scanner, ScannerLongRuns, testing::ValuesIn(kLongRuns),
                         [](const auto& i) { return std::string(i.param.pszName); });

TEST(Scanner, BufferSizeOnlyGrows)
{
    RaiseScannerBufferSize(100000);
    // 200010 is twice the requested 100000 plus 10. It is a lower bound because the size is shared
    // state that an earlier scan in the same process may already have raised further.
    EXPECT_GE(ScannerBufferSize(), 200010);
    const int before = ScannerBufferSize();
    RaiseScannerBufferSize(3);
    EXPECT_EQ(ScannerBufferSize(), before);
}

}  // namespace
