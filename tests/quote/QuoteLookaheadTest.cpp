// The look ahead of the quote scanner: at a position, which groups of
// far-reaching rules it lets the scanner try. A group left out where it
// could match would change the output (the oracle test catches that); a
// group kept where it cannot match, and where another group reads far,
// costs time quadratic in the length of a repeated text.
#include <gtest/gtest.h>

#include <string>

#include "QuoteLookahead.h"

namespace {

struct MarkCase {
    const char* pszName;
    const char* pszText;
    size_t position;
    QuoteLookaheadCondition condition;
    unsigned groups;
};
void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << "'" << c.pszText << "' at " << c.position;
}

constexpr unsigned kNone = 0, kMail = kGroupMail, kBars = kGroupBars, kNames = kGroupNames;

const MarkCase kMarks[] = {
    // One group matches, and the runs that the others read lead nowhere.
    {"MailboxNotBars", "a b@c a b@c ", 0, kAtTop, kMail},
    {"BarsAndGroupWiseNotMail", "ab.c|d=ab.c|d=", 0, kAtTop, kBars | kNames},
    {"GroupWiseNotBarsOrMail", "ab.c=ab.c=ab.c=", 0, kAtTop, kNames},
    {"GroupNotBars", "x:a x:a x:a ", 2, kTyped, kMail},
    {"BarsNotMsMail", "ab|c||ab|c||", 0, kAtTop, kBars},
    {"X400NotCanonical", "cn=a; cn=a; ", 0, kAtTop, kMail},
    {"MailboxNotCanonical", "CN=a@b CN=a@b ", 0, kAtTop, kMail},
    {"MailboxNotExchange", "/o=a@b /o=a@b ", 0, kAtTop, kMail},
    // Each group on its own.
    {"Canonical", "CN=a/O=b", 0, kAtTop, kNames},
    {"Exchange", "/o=a/cn=b", 0, kAtTop, kNames},
    {"MsMail", "net/po/box", 0, kAtTop, kMail},
    {"X400", "c=US;", 0, kAtTop, kMail},
    {"BarsNeedTwoBytesBefore", "ab|c", 0, kAtTop, kBars},
    {"QuotedUser", "\"a b\".po", 0, kAtTop, kNames},
    {"QuotedUserWithEscapes", "\"a\\\"b\".po", 0, kAtTop, kNames},
    {"QuotedUserNeverCloses", "\".\\\".\\\".\\\".", 0, kAtTop, kNone},
    {"OneByteBeforeTheBar", "a|b", 0, kAtTop, kNone},
    // The type word is tried outside brackets and inside, not after one.
    {"TypeWordAtTop", "x:a", 0, kAtTop, kNames},
    {"TypeWordInAngle", "x:a", 0, kInAngle, kNames | kMail},
    {"NoTypeWordWhenTyped", "x:a", 0, kTyped, kNone},
    // An @ with no domain after it, and a blank before the local part,
    // which only brackets allow.
    {"AtWithoutDomain", "a b@, a b@,", 0, kAtTop, kNone},
    {"BlankFirstAtTop", " b@c", 0, kAtTop, kNone},
    {"BlankFirstInAngle", " b@c", 0, kInAngle, kMail},
    {"PlainWord", "abc def", 0, kAtTop, kNone},
};

class QuoteLookaheadMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(QuoteLookaheadMarks, GroupsThatMayMatch)
{
    const MarkCase& c = GetParam();
    const std::vector<uint16_t> marks = ::QuoteLookaheadMarks(c.pszText);
    ASSERT_LT(c.position, marks.size());
    EXPECT_EQ(QuoteLookaheadGroups(marks[c.position], c.condition), c.groups);
}

INSTANTIATE_TEST_SUITE_P(Positions, QuoteLookaheadMarks, testing::ValuesIn(kMarks),
                         [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.pszName); });

}  // namespace
