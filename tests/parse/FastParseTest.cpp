// The one-pass fast path in front of the scanner and grammar: which lines
// it takes whole, where it leaves the rest of a line to them, and that what
// it takes with the full path's parse of the rest gives what the full path
// gives for the whole line, property by property and in what it prints.
// The parse_test binary also runs a second time with
// RECIPLINE_TEST_FULL_PATH_ONLY set (tests/parse/CMakeLists.txt), every
// table through the scanner and grammar alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "FastParse.h"
#include "ParseDriver.h"
#include "RecipList.h"

namespace {

// Before any test runs: the second run turns the fast path off for all.
const bool g_bFullPathOnly = [] {
    const char* psz = std::getenv("RECIPLINE_TEST_FULL_PATH_ONLY");
    const bool bOff = psz && *psz && std::string(psz) != "0";
    if (bOff) SetFastParseEnabled(false);
    return bOff;
}();

using Props = std::vector<std::pair<uint32_t, std::string>>;

struct Owned {
    RecipSequence recips;
    ~Owned()
    {
        for (CRecip* r : recips) delete r;
    }
    std::vector<Props> Snapshot() const
    {
        std::vector<Props> all;
        for (const CRecip* recip : recips) {
            uint32_t cValues = 0;
            SPropValue* values = nullptr;
            EXPECT_EQ(recip->GetProps(nullptr, &cValues, &values), S_OK);
            Props props;
            for (uint32_t i = 0; i < cValues; ++i) props.emplace_back(values[i].ulPropTag, values[i].Value.lpszA);
            delete[] values;
            all.push_back(std::move(props));
        }
        return all;
    }
};

// The full path's recipients and what it printed.
std::vector<Props> FullPath(const std::string& line, std::string* pOut)
{
    const bool bWasOn = FastParseEnabled();
    SetFastParseEnabled(false);
    Owned full;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseRecipients(line, &full.recips), S_OK);
    std::cout.flush();
    std::fflush(stdout);
    *pOut = testing::internal::GetCapturedStdout();
    SetFastParseEnabled(bWasOn);
    return full.Snapshot();
}

struct Shape {
    const char* pszName;
    std::string line;
    size_t cRecips;
};
void PrintTo(const Shape& s, std::ostream* os)
{
    *os << '"' << s.line << '"';
}

class Taken : public testing::TestWithParam<Shape> {};

TEST_P(Taken, GivesWhatTheFullPathGives)
{
    const Shape& s = GetParam();
    Owned fast;
    ASSERT_EQ(FastParseRecipients(s.line, &fast.recips), s.line.size());
    EXPECT_EQ(fast.recips.size(), s.cRecips);
    std::string out;
    EXPECT_EQ(fast.Snapshot(), FullPath(s.line, &out));
    EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Taken,
    testing::Values(
        Shape{"Bare", "john@example.com", 1}, Shape{"Named", "John Smith <john@example.com>", 1},
        Shape{"Quoted", "\"Smith, John\" <js@example.com>", 1},
        Shape{"QuotedWithEscapes", "\"John \\\"JJ\\\" Smith\" <jj@example.com>", 1},
        Shape{"Commented", "john@example.com (John Smith)", 1}, Shape{"CommentWithComma", "j@b(Smith, J),k@c", 2},
        Shape{"EmptyComment", "j@b ()", 1}, Shape{"AngleOnly", "<john@example.com>", 1},
        Shape{"BlanksInAngles", "< a@b >", 1}, Shape{"Separators", ",, a@b ,c@d,e@f ,  g@h ,", 4},
        Shape{"Empty", "", 0}, Shape{"Commas", " , ,", 0}, Shape{"BlanksBeforeAName", "  John <a@b>", 1},
        Shape{"BlanksInTheName", "John  \tSmith<a@b>", 1},
        Shape{"EightBit", "J\xc3\xbcrgen M\xc3\xbcller <j@b.de>, \"S\xc3\xb8ren\" <s@b>", 2},
        Shape{"Apostrophe", "Conan O'Brien <c@b>", 1}, Shape{"BarInTheLocalPart", "a|b@c, a@b|c", 2},
        Shape{"LongFields", "A B C D E F G <abcdefghijklmnopqrstuvwxyzabcdefghij@example.com>", 1},
        Shape{"Mixed", "\"a\" <b@c>, d@e (F), G <h@i>, <j@k>", 4},
        Shape{"FoldsAfterASeparator", "a@b,\r\n\t\r\n c@d", 2}, Shape{"TypePrefix", "smtp:a@b (x), Ann <SMTP:a@c>", 2},
        Shape{"Exchange", "EX:/o=Acme/ou=Site/cn=Recipients/cn=js, Jo <ex:/O=A/CN=b/cn=c>", 2},
        Shape{"MailPath", "NET/PO/JSMITH (x), <WAN/HQPO/AB>, Ann B <N/P/M>", 3},
        Shape{"X400", "X400:c=US;a=ADMD;p=Acme;s=Smith;, X400:c=DE;ad.po=B;p=C; (Jo)", 2},
        // as long as the group the colon could open: the X.400 rule is the earlier
        Shape{"X400OnePair", "X400:c=US;", 1},
        Shape{"Notes", "CN=John Smith/OU=Site/O=Acme@AcmeDom, cn=a/ou=b/ou=c/o=d/c=e@f@g", 2},
        Shape{"CcMail", "#john at hq, #ann,#bob (Bob), #a|b x  y", 4},
        Shape{"GroupWiseNamed", "John Smith <john.po.domain>, A-B_c  D <ab.cd.e.f>", 2},
        Shape{"Group", "team: a@b, c@d;, undisclosed-recipients:;", 2},
        Shape{"NamedGroup", "Project  X: a@b;, ops-list: a@b; (Ops)", 2}, Shape{"GroupInAngles", "<t: a@b, c;>", 1},
        Shape{"TypeWordOfAGroup", "smtp:a@b, c@d;", 1}, Shape{"ColonBeforeTheSemicolon", "smtp:a@b, c: d;", 2}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.pszName); });

class Left : public testing::TestWithParam<Shape> {};

// A line whose first entry the fast path is not sure of is left whole to
// the full path, and the list is as it was.
TEST_P(Left, LeavesTheListAsItWas)
{
    const Shape& s = GetParam();
    Owned fast;
    fast.recips.push_back(new CRecip());
    EXPECT_EQ(FastParseRecipients(s.line, &fast.recips), 0u);
    EXPECT_EQ(fast.recips.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Left,
    testing::Values(
        // the full path prints: a dot the scanner echoes, a syntax error
        Shape{"TitleWithADot", "Dr. John Smith <john@example.com>", 0}, Shape{"TwoAddresses", "a@b <c@d>", 0},
        Shape{"EmptyQuotes", "\"\" <a@b>", 0},
        // other systems' forms, groups, type prefixes
        Shape{"GroupWise", "j.smith.po.domain", 0}, Shape{"GroupWiseOneByteHead", "John Smith <j.po.domain>", 0},
        Shape{"GroupWiseAfterBlanks", "  John Smith <jo.po.domain>", 0},
        Shape{"GroupWiseBlanksAtTheEnd", "John Smith <jo.po.domain> ", 0},
        Shape{"GroupWithQuotes", "team: \"a\" <b@c>;", 0}, Shape{"GroupWithAComment", "team: a (b);", 0},
        Shape{"NamedGroupBlanksAtTheEnd", "Project X: a;  ", 0}, Shape{"X400AfterAName", "Ann X400:c=US;", 0},
        Shape{"ExchangeWithoutType", "/o=Acme/cn=js", 0}, Shape{"ExchangeUnitAfterName", "EX:/o=A/cn=b/ou=c", 0},
        Shape{"FourPartPath", "NET/PO/A/B", 0}, Shape{"PathWithADot", "NET/PO/A.B", 0}, Shape{"NotesAt", "a@b@c", 0},
        Shape{"NotesUnitAfterTheOrganisation", "CN=a/O=b/OU=c", 0}, Shape{"NotesThreeNames", "CN=a b c/O=d", 0},
        Shape{"CcMailNameWithADot", "#user at hq.po", 0}, Shape{"CcMailColon", "#user:x", 0},
        Shape{"X400WithoutType", "c=US;a=ADMD;p=Acme;s=Smith;", 0},
        Shape{"X400DomainAttributes", "X400:c=US;dda:x=y;", 0}, Shape{"X400Unended", "X400:c=US;a", 0},
        Shape{"X400LongKey", "X400:c=US;abcdac=x;", 0},
        // shapes whose meaning the pass does not work out
        Shape{"Blanks", "   ", 0}, Shape{"BlanksBeforeABareAddress", "  a@b", 0},
        Shape{"BlanksAfterABareAddress", "a@b  ", 0}, Shape{"BlanksAfterAComment", "a@b (J)  ", 0},
        Shape{"NestedComment", "a@b (x(y)z)", 0}, Shape{"GroupInQuotes", "\"(x)\" <a@b>", 0},
        Shape{"EscapedParenthesis", "\"a\\(b\" <a@b>", 0}, Shape{"Fold", "John\r\n Smith <a@b>", 0},
        Shape{"CommentAfterAngles", "<a@b> (x)", 0}, Shape{"NoDomain", "x@", 0},
        Shape{"FoldAtTheStart", "\r\n a@b", 0}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.pszName); });

struct Cut {
    const char* pszName;
    std::string line;
    std::string rest;  // what the full path is left
};
void PrintTo(const Cut& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class Rest : public testing::TestWithParam<Cut> {};

// The entries before the first one the pass is not sure of are its; the
// full path's parse of the rest after them gives and prints what its parse
// of the whole line gives and prints.
TEST_P(Rest, WithTheFirstEntriesGivesWhatTheWholeLineGives)
{
    const Cut& c = GetParam();
    Owned fast;
    const size_t cchTaken = FastParseRecipients(c.line, &fast.recips);
    ASSERT_EQ(c.line.substr(cchTaken), c.rest);
    std::string printedForTheRest;
    std::vector<Props> got = fast.Snapshot();
    for (Props& props : FullPath(c.rest, &printedForTheRest)) got.push_back(std::move(props));
    std::string printed;
    EXPECT_EQ(got, FullPath(c.line, &printed));
    EXPECT_EQ(printedForTheRest, printed);
}

std::string ManyThen(const std::string& last)
{
    std::string line;
    for (int i = 0; i < 70; ++i) line += "u" + std::to_string(i) + "@example.com, ";
    return line + last;
}

INSTANTIATE_TEST_SUITE_P(Shapes, Rest,
                         testing::Values(Cut{"GroupWise", "a@b, c@d, e@f, g.h.ij", "g.h.ij"},
                                         Cut{"EchoedDot", "John <j@b>, Dr. Who <w@b>, x@y", "Dr. Who <w@b>, x@y"},
                                         Cut{"SyntaxError", "a@b, c@d e@f, g@h", "c@d e@f, g@h"},
                                         Cut{"AfterAFold", "a@b,\r\n\tc=US;a=A;p=B;s=C;", "c=US;a=A;p=B;s=C;"},
                                         Cut{"OpenComment", "x@y,,   (open comment", "(open comment"},
                                         Cut{"GroupAfterATypedAddress", "a@b, smtp:c@d, \"e\" f@g;",
                                             "smtp:c@d, \"e\" f@g;"},
                                         Cut{"X400DomainAttributes", "a@b, X400:c=US;dda:x=y;", "X400:c=US;dda:x=y;"},
                                         Cut{"GroupWiseAfterNotes", "CN=a/O=b, #c, d <ef.gh.i>, <j.kl.m>", "<j.kl.m>"},
                                         // the first batch of entries is made before a later one is found unsure
                                         Cut{"AfterManyEntries", ManyThen("Dr. X <x@y>"), "Dr. X <x@y>"}),
                         [](const testing::TestParamInfo<Cut>& info) { return std::string(info.param.pszName); });

// The switch decides whether a parse tries the fast path; the second run
// of this binary has it off from the start.
TEST(FastParse, SwitchIsOnUnlessTheRunTurnsItOff)
{
    EXPECT_EQ(FastParseEnabled(), !g_bFullPathOnly);
}

}  // namespace
