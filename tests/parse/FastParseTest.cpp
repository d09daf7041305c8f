// The one-pass fast path in front of the scanner and grammar: which lines
// it takes, and that each one it takes gives what the full path gives,
// property by property. The parse_test binary also runs a second time with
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
    ASSERT_TRUE(FastParseRecipients(s.line, &fast.recips));
    EXPECT_EQ(fast.recips.size(), s.cRecips);
    std::string out;
    EXPECT_EQ(fast.Snapshot(), FullPath(s.line, &out));
    EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Taken,
    testing::Values(Shape{"Bare", "john@example.com", 1}, Shape{"Named", "John Smith <john@example.com>", 1},
                    Shape{"Quoted", "\"Smith, John\" <js@example.com>", 1},
                    Shape{"QuotedWithEscapes", "\"John \\\"JJ\\\" Smith\" <jj@example.com>", 1},
                    Shape{"Commented", "john@example.com (John Smith)", 1},
                    Shape{"CommentWithComma", "j@b(Smith, J),k@c", 2}, Shape{"EmptyComment", "j@b ()", 1},
                    Shape{"AngleOnly", "<john@example.com>", 1}, Shape{"BlanksInAngles", "< a@b >", 1},
                    Shape{"Separators", ",, a@b ,c@d,e@f ,  g@h ,", 4}, Shape{"Empty", "", 0},
                    Shape{"Commas", " , ,", 0}, Shape{"BlanksBeforeAName", "  John <a@b>", 1},
                    Shape{"BlanksInTheName", "John  \tSmith<a@b>", 1},
                    Shape{"EightBit", "J\xc3\xbcrgen M\xc3\xbcller <j@b.de>, \"S\xc3\xb8ren\" <s@b>", 2},
                    Shape{"Apostrophe", "Conan O'Brien <c@b>", 1}, Shape{"BarInTheLocalPart", "a|b@c, a@b|c", 2},
                    Shape{"LongFields", "A B C D E F G <abcdefghijklmnopqrstuvwxyzabcdefghij@example.com>", 1},
                    Shape{"Mixed", "\"a\" <b@c>, d@e (F), G <h@i>, <j@k>", 4}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.pszName); });

class Left : public testing::TestWithParam<Shape> {};

// A line left to the full path leaves the list as it was, whatever the
// fast path had made of its first entries.
TEST_P(Left, LeavesTheListAsItWas)
{
    const Shape& s = GetParam();
    Owned fast;
    fast.recips.push_back(new CRecip());
    EXPECT_FALSE(FastParseRecipients(s.line, &fast.recips));
    EXPECT_EQ(fast.recips.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Left,
    testing::Values(
        // the full path prints: a dot the scanner echoes, a syntax error
        Shape{"TitleWithADot", "Dr. John Smith <john@example.com>", 0},
        Shape{"TwoAddresses", "a@b <c@d>", 0}, Shape{"EmptyQuotes", "\"\" <a@b>", 0},
        // other systems' forms, groups, type prefixes
        Shape{"GroupWise", "j.smith.po.domain", 0}, Shape{"GroupWiseNamed", "John Smith <j.po.domain>", 0},
        Shape{"TypePrefix", "smtp:a@b", 0}, Shape{"Group", "team: a@b, c@d;", 0},
        Shape{"Exchange", "EX:/o=Acme/ou=Site/cn=Recipients/cn=js", 0}, Shape{"NotesAt", "a@b@c", 0},
        Shape{"CcMail", "#user at hq", 0}, Shape{"X400", "c=US;a=ADMD;p=Acme;s=Smith;", 0},
        // shapes whose meaning the pass does not work out
        Shape{"Blanks", "   ", 0}, Shape{"BlanksBeforeABareAddress", "  a@b", 0},
        Shape{"BlanksAfterABareAddress", "a@b  ", 0}, Shape{"BlanksAfterAComment", "a@b (J)  ", 0},
        Shape{"NestedComment", "a@b (x(y)z)", 0}, Shape{"GroupInQuotes", "\"(x)\" <a@b>", 0},
        Shape{"EscapedParenthesis", "\"a\\(b\" <a@b>", 0}, Shape{"Fold", "John\r\n Smith <a@b>", 0},
        Shape{"CommentAfterAngles", "<a@b> (x)", 0}, Shape{"NoDomain", "x@", 0},
        Shape{"LateBadEntry", "a@b, c@d, e@f, g.h.ij", 0}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.pszName); });

// More entries than the pass holds before making recipients: the first
// batch is made, then taken back when a later entry is not sure.
TEST(FastParse, ManyEntriesThenOneItLeaves)
{
    std::string line;
    for (int i = 0; i < 70; ++i) line += "u" + std::to_string(i) + "@example.com, ";
    Owned fast;
    ASSERT_TRUE(FastParseRecipients(line, &fast.recips));
    EXPECT_EQ(fast.recips.size(), 70u);
    std::string out;
    EXPECT_EQ(fast.Snapshot(), FullPath(line, &out));

    Owned left;
    EXPECT_FALSE(FastParseRecipients(line + "Dr. X <x@y>", &left.recips));
    EXPECT_TRUE(left.recips.empty());
}

// The switch decides whether a parse tries the fast path; the second run
// of this binary has it off from the start.
TEST(FastParse, SwitchIsOnUnlessTheRunTurnsItOff)
{
    EXPECT_EQ(FastParseEnabled(), !g_bFullPathOnly);
}

}  // namespace
