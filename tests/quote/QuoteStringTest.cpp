// The quote scanner over whole user-typed lines: the address forms it
// recognises, the caller's separators (several bytes long, matching only
// in part, at the end of the input), and hostile text.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "FailingAlloc.h"
#include "QuoteString.h"
#include "TestText.h"

namespace {

// No separators given: the default ",".
const std::vector<const char*> kDefault;

struct LineCase {
    const char* pszName;
    const char* pszInput;
    const char* pszOutput;
    std::vector<const char*> vSeparators = kDefault;  // empty: the null array
    bool bIgnoreSeparators = false;
};
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "'" << c.pszInput << "'";
}

std::string Quote(const std::string& text, const std::vector<const char*>& separators, bool bIgnore = false)
{
    std::vector<const char*> array = separators;
    array.push_back(nullptr);
    std::string s = text;
    return QuoteString(s, separators.empty() ? nullptr : array.data(), bIgnore);
}

const LineCase kLines[] = {
    {"NameAndAddress", "Ann Lee <user@host>", "Ann Lee <user@host>"},
    {"CommaIsTheSeparator", "Lee, Ann <user@host>", "Lee, Ann <user@host>"},
    {"DottedLocalPart", "first.last@host", "\"first.last\"@host"},
    {"TypeWord", "SMTP:first.last@host", "SMTP:\"first.last\"@host"},
    {"BlankInLocalPart", "a b@host", "\"a b\"@host"},
    {"InAngles", "<a b@host>", "<\"a b\"@host>"},
    {"CommentBeforeAddress", "(c) user@host", "\"(c) user\"@host"},
    {"NotesCanonical", "CN=Ann Lee/OU=Sales/O=Org@Domain", "CN=\"Ann Lee\"/OU=Sales/O=Org@Domain"},
    {"Exchange", "/o=Org Inc/ou=Site/cn=Recipients/cn=alee", "/o=\"Org Inc\"/ou=Site/cn=Recipients/cn=alee"},
    {"X400", "c=US;a= ;p=Org Inc;s=Lee;", "c=US;a=\" \";p=\"Org Inc\";s=Lee;"},
    {"MsMail", "NET/PO 1/BOX", "NET/\"PO 1\"/BOX"},
    {"CcMail", "#Ann Lee", "#Ann Lee"},
    {"GroupWise", "alee.po.dom", "alee.po.dom"},
    {"Group", "Team: u@host, v w@host,;", "Team: u@host, \"v w\"@host,;"},
    {"SemicolonNotASeparator", "u@host; v@host", "u@host\"; v\"@host"},
    {"SemicolonSeparator", "u@host; v@host", "u@host, v@host", {";"}},
    {"TwoByteSeparator", "u@host;; v@host", "u@host, v@host", {";;"}},
    {"TwoByteSeparatorInPart", "u@host;x v@host", "u@host\";x v\"@host", {";;"}},
    {"IgnoreSeparators", "a b, c d", "a b\", c\" d", kDefault, true},
    {"QuotesInInput", "\"Ann Lee\" <user@host>", "\"\\\"\"Ann Lee\"\\\"\" <user@host>"},
    {"UnclosedComment", "(unclosed", "(unclosed"},
    {"Empty", "", ""},

    // the byte kept before reading ahead: the end of input ends the match
    {"SeparatorCutByEnd", "x;", "x\";\"", {";;"}},
    {"SeparatorCutByEndAfterOneMatch", "a;;", "a\";;\"", {";;x"}},
    {"SeparatorTwiceInARow", "a;;;;b", "a,,b", {";;"}},
    {"OddSeparatorRun", "a;;;b", "a,\";b\"", {";;"}},
    {"SecondSeparatorOfTwo", "a;b c", "a,b c", {"|", ";"}},
    // a byte that an address rule takes (here one byte of a word) never
    // reaches the separator rule
    {"SeparatorTakenByWordRule", "a|b c", "a\"|\"b c", {";", "|"}},
    {"FirstOfTwoWithSameByte", "a;b", "a\";b\"", {";;", ";"}},
    {"NoSeparatorsAtAll", "a, b", "a\", b\"", {nullptr}},
    {"EmptySeparatorNeverMatches", "a, b", "a\", b\"", {""}},
    {"SeparatorAfterTypeWord", "FAX:a b;c", "FAX:a b,c", {";"}},
    // after a type word, pending text is quoted as an address, not a name
    {"SeparatorAfterTypedPending", "FAX:a);c", "FAX:a\")\",c", {";"}},
    {"TypedAddressAtEnd", "FAX:a (b", "FAX:a \"(b\""},
    {"PendingAtCloseIsAnAddress", "<a b>", "<\"a b\">"},
    {"UnclosedAngle", "<x y", "<\"x y\""},
    {"BraceClosesComment", "(a} b@h", "\"(a} b\"@h"},
    // the first ) ends the comment; the rest goes with the next word
    {"CommentDoesNotNest", "(a (b) c", "\"(a (b) c\""},
    {"CommentAtEndIsAName", "x (a (b)", "x (a (b)"},
    // notes-at takes u@h before internet; the result is the same
    {"NotesRuleFirst", "u@h", "u@h"},
    // two '@' make a Notes address (notes-at): each part is quoted on its own
    {"TwoAtsAreNotes", "x@gmail.com x@internal.domain", "x@gmail.com x@\"internal.domain\""},
    {"TwoAtsInsideAngles", "<a.b@c@d>", "<\"a.b\"@c@d>"},
    // like quotes, each apostrophe is a display name of its own
    {"Apostrophes", "'a b' <x@h>", "\"'\"a b\"'\" <x@h>"},
    {"BlankOnly", "  \t ", "  \t "},
};

class QuoteLines : public testing::TestWithParam<LineCase> {};

TEST_P(QuoteLines, QuotedAsTyped)
{
    const LineCase& c = GetParam();
    std::vector<const char*> separators = c.vSeparators;
    if (separators.size() == 1 && separators[0] == nullptr) {
        // an array whose first entry is null: no separators
        std::string s = c.pszInput;
        const char* const none[] = {nullptr};
        EXPECT_EQ(QuoteString(s, none, c.bIgnoreSeparators), c.pszOutput);
        return;
    }
    EXPECT_EQ(Quote(c.pszInput, separators, c.bIgnoreSeparators), c.pszOutput);
}

INSTANTIATE_TEST_SUITE_P(Quote, QuoteLines, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.pszName); });

// The result is empty only for an empty input; nothing is lost but
// separators, which become ",".
TEST(QuoteStringHostile, EveryByteValue)
{
    for (int c = 1; c < 256; ++c) {
        for (const char* shape : {"%", "a%b", "<%>", "(%", "x@%", "SMTP:%", "a%;b", "\"%\"", "%%%"}) {
            std::string text;
            for (const char* q = shape; *q; ++q) text += *q == '%' ? static_cast<char>(c) : *q;
            const std::string out = Quote(text, {";;", "|"});
            EXPECT_FALSE(out.empty()) << c << " " << shape;
        }
    }
}

// Lines of pieces the rules care about, separators of several bytes that
// match only in part; the scanner must neither crash nor lose text.
TEST(QuoteStringHostile, GeneratedLines)
{
    const char* const pieces[] = {"a",  " ",    "\"",   "\\",   "@",   ".",     ",",  ";",   ":",   "/",
                                  "=",  "|",    "#",    "<",    ">",   "(",     ")",  "}",   "[",   "]",
                                  "\t", "\r\n", "\x01", "\xff", "CN=", "SMTP:", "c=", "cn=", "/o=", "x.y.z"};
    Random random(7);
    auto next = [&] { return static_cast<unsigned>(random.Next() >> 40); };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (unsigned i = 0, len = 1 + next() % 16; i < len; ++i) text += pieces[next() % std::size(pieces)];
        const std::string out = Quote(text, {";;", ",", "|x|"}, round % 7 == 0);
        EXPECT_FALSE(out.empty()) << text;
        // Every non-blank byte but quotes, backslashes and separator bytes
        // is still there, in order.
        auto keep = [](const std::string& s) {
            std::string k;
            for (char ch : s) {
                if (!std::strchr("\"\\;,|x \t\r\n", ch)) k += ch;
            }
            return k;
        };
        EXPECT_EQ(keep(out), keep(text)) << "'" << text << "' -> '" << out << "'";
    }
}

// One scan over a long text: linear, and the buffer is sized from the text.
TEST(QuoteStringHostile, LongLine)
{
    std::string line;
    for (int i = 0; i < 20000; ++i) line += "Ann Lee <a b@host>, ";
    line += std::string(100000, ';');
    const std::string out = Quote(line, {",", ";;;"});
    EXPECT_EQ(out.substr(0, 22), "Ann Lee <\"a b\"@host>, ");
    // 33333 separators, then one ';' left over, quoted as a name
    EXPECT_EQ(out.substr(out.size() - 33336), std::string(33333, ',') + "\";\"");
}

// Every allocation failing in turn: the text is as it was, nothing leaks,
// and the failure comes out as std::bad_alloc.
TEST(QuoteStringOutOfMemory, TextUnchanged)
{
    const std::string original = "Lee, Ann <a b@host>; CN=x y/O=z@d (c) #a b";
    std::string text = original;
    bool bThrew = false;
    const char* const separators[] = {";", ",", nullptr};
    size_t points = failalloc::Sweep(
        [&] {
            bThrew = false;
            try {
                QuoteString(text, separators, false);
            } catch (const std::bad_alloc&) {
                bThrew = true;
            }
        },
        [&](size_t n, bool fired) {
            if (fired) {
                EXPECT_TRUE(bThrew) << n;
                EXPECT_EQ(text, original) << n;
            }
            if (fired) text = original;
        });
    EXPECT_GT(points, 0u);
    EXPECT_FALSE(bThrew);
    EXPECT_NE(text, original);
}

}  // namespace
