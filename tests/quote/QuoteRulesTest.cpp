// The quoting rules called directly: what each address type quotes, and
// that hostile text (every byte value, quotes and backslashes anywhere)
// neither breaks the rules nor loses bytes.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "QuoteCharSets.h"
#include "QuoteRules.h"
#include "TestText.h"

namespace {

constexpr int kDisplay = -1;  // row calls QuoteDisplayName

struct QuoteCase {
    const char* pszName;
    int nCode;
    const char* pszBefore;
    const char* pszAfter;
};
void PrintTo(const QuoteCase& c, std::ostream* os)
{
    *os << c.nCode << " '" << c.pszBefore << "'";
}

std::string Apply(int nCode, std::string s)
{
    if (nCode == kDisplay) {
        QuoteDisplayName(s);
    } else {
        QuoteAddress(nCode, s);
    }
    return s;
}

const QuoteCase kRules[] = {
    // display names: blanks, tabs and parentheses alone never quote
    {"NamePlain", kDisplay, "Ann Lee", "Ann Lee"},
    {"NameComma", kDisplay, "Lee, Ann", "\"Lee, Ann\""},
    {"NamePadded", kDisplay, "  pad me  ", "  pad me  "},
    {"NameQuotes", kDisplay, "x \"y\" z", "\"x \\\"y\\\" z\""},
    {"NameParens", kDisplay, "(c)", "(c)"},
    {"NameApostrophe", kDisplay, "O'Neil", "\"O'Neil\""},
    {"NameTab", kDisplay, "a\tb", "a\tb"},
    {"NameInnerLineFeed", kDisplay, " a\nb ", " \"a\nb\" "},
    {"NameTrailingLineFeed", kDisplay, "ab\r\n", "ab\r\n"},
    {"NameBlank", kDisplay, " \t\r\n", " \t\r\n"},
    {"NameEmpty", kDisplay, "", ""},
    {"NameHighBytes", kDisplay, "J\xc3\xbcrgen M\xfcller", "J\xc3\xbcrgen M\xfcller"},
    // A backslash is escaped inside the quotes, so unquoting gives it back.
    {"NameBackslash", kDisplay, "a\\b", "\"a\\\\b\""},
    {"NameTrailingBackslash", kDisplay, "a\\", "\"a\\\\\""},
    {"NameQuoteAndBackslash", kDisplay, "\\\"", "\"\\\\\\\"\""},

    // generic rule (no type or a type without a rule of its own)
    {"GenericBlanksOutside", 0, "  a b  ", "  \"a b\"  "},
    {"GenericPlain", 0, "a-b_c@d", "a-b_c@d"},
    {"GenericParens", 12, "a(b)", "\"a(b)\""},
    {"GenericQuote", 7, "a\"b", "\"a\\\"b\""},
    {"GenericBackslash", 0, "a\\b", "\"a\\\\b\""},
    {"GenericBlank", 0, "   ", "   "},

    // SMTP
    {"SmtpPlain", 1, "user@h", "user@h"},
    {"SmtpDottedLocal", 1, "first.last@h", "\"first.last\"@h"},
    {"SmtpNoAt", 1, "a b", "\"a b\""},
    {"SmtpQuotedLocal", 1, "\"a b\"@h", "\"\\\"a b\\\"\"@h"},
    {"SmtpQuotedWordInside", 1, "x \"y\" z@h", "x \"\\\"y\\\"\" z@h"},
    {"SmtpUnbalancedQuote", 1, "\"a", "\"\"\\\"a\""},
    {"SmtpQuoteAfterAddress", 1, "x y@h \"z\"", "\"x y\"@h \"\\\"z\\\"\""},
    {"SmtpQuoteNoAt", 1, "x y \"z\"", "\"x y \"\\\"z\\\"\"\""},
    {"SmtpGroup", 1, "My Group: a@h, b c@h;", "\"My Group\": a@h, \"b c\"@h;"},
    {"SmtpGroupNoColon", 1, "  x;  ", "\"  x;  \""},
    {"SmtpGroupTrailingBlanksDropped", 1, "G: a@h;  ", "G: a@h;"},
    {"SmtpGroupEmpty", 1, "G:;", "G:;"},
    {"SmtpTrailingBlankNoAt", 1, "abc ", "\"abc \""},
    {"SmtpSpecialAfterAt", 1, "ab@c d", "ab@c d"},
    // the domain never holds '@': the last one ends the local part
    {"SmtpLastAtMend", 1, "x@gmail.com x@internal.domain", "\"x@gmail.com x\"@internal.domain"},
    {"SmtpLastAtOrcpt", 1, "foo@host> ORCPT=admin@admin.com@test.com", "\"foo@host> ORCPT=admin@admin.com\"@test.com"},
    {"SmtpTwoAtsNothingSpecial", 1, "a@b@c", "a@b@c"},
    {"SmtpQuotedLocalWithAt", 1, "\"x@gmail.com x\"@internal.domain", "\"\\\"x@gmail.com x\\\"\"@internal.domain"},

    // cc:Mail
    {"CcMailQuoteName", 2, "Ann Lee at PO1", "\"Ann Lee\" at PO1"},
    {"CcMailQuoteOffice", 2, "Ann at Post Office", "Ann at \"Post Office\""},
    {"CcMailHash", 2, "#x y", "#x y"},
    {"CcMailNoOffice", 2, "Ann Lee", "\"Ann Lee\""},
    {"CcMailQuoteInName", 2, "a\"b at c d", "\"a\\\"b\" at \"c d\""},
    {"CcMailPlain", 2, "Ann at PO1", "Ann at PO1"},
    {"CcMailNothingAfterAt", 2, "Ann at  ", "Ann at  "},

    // Exchange and MS Mail paths, X.400 attribute lists
    {"ExPath", 3, "/o=Org Inc/ou=Site/cn=a b", "/o=\"Org Inc\"/ou=Site/cn=\"a b\""},
    {"ExDot", 3, "/o=Org/cn=a.b", "/o=Org/cn=\"a.b\""},
    {"ExPlain", 3, "/o=Org/ou=Site/cn=Recipients/cn=js", "/o=Org/ou=Site/cn=Recipients/cn=js"},
    {"MsPath", 4, "NET/PO 1/BOX", "NET/\"PO 1\"/BOX"},
    {"MsTrailingBlank", 4, "NET/PO/A B  ", "NET/PO/\"A B\"  "},
    {"X400List", 5, "c=US;a= ;p=Org Inc;s=Lee;", "c=US;a=\" \";p=\"Org Inc\";s=Lee;"},
    {"X400Quote", 5, "c=US;s=a\"b", "c=US;s=\"a\\\"b\""},
    {"X400TrailingBlanks", 5, "c=US; ", "c=US; "},

    // Notes
    {"NotesCanonical", 6, "CN=Ann Lee/OU=Sales/O=Org@Domain", "CN=\"Ann Lee\"/OU=Sales/O=Org@Domain"},
    {"NotesAtName", 6, "Ann Lee@Dom", "\"Ann Lee\"@Dom"},
    {"NotesTwoDomains", 6, "u@h@NotesDom", "u@h@NotesDom"},
    {"NotesLowerCaseCn", 6, "cn=a b/o=c@d", "\"cn=a b/o=c\"@d"},
    {"NotesBars", 6, "a b|c d@Dom", "\"a b\"|\"c d\"@Dom"},
    {"NotesDomainQuoted", 6, "u@h@Dom x", "u@h@\"Dom x\""},
    // a last segment without a key is kept, not dropped
    {"NotesSegmentWithoutKeyKept", 6, "CN=a/b", "CN=a/b"},
    {"NotesSegmentWithoutKeyAsWritten", 6, "CN=a b/c d", "CN=\"a b\"/c d"},
    {"NotesSegmentWithoutKeyBeforeDomain", 6, "CN=a/O=b/x@D", "CN=a/O=b/x@D"},

    // GroupWise
    {"NgwBlanksAndDots", 19, "a b.po.dom", "a b.po.dom"},
    {"NgwComma", 19, "a,b.po@h", "\"a,b.po\"@h"},
    {"NgwQuoted", 19, "\"Ann Lee\".po.dom", "\"\\\"Ann Lee\\\"\".po.dom"},
    {"NgwBracketed", 19, "x:[a.b].c@d", "x:[a.b].c@d"},
    {"NgwBracketedComma", 19, "x,y:[a.b]", "\"x,y:[a.b]\""},
    {"NgwPlainSpecial", 19, "a;b.po", "\"a;b.po\""},
};

class QuoteRules : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteRules, QuotesAsItsTypeRequires)
{
    EXPECT_EQ(Apply(GetParam().nCode, GetParam().pszBefore), GetParam().pszAfter);
}

INSTANTIATE_TEST_SUITE_P(Quote, QuoteRules, testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.pszName); });

// The sets as the rules rely on them: which punctuation each one lets pass.
TEST(QuoteCharSets, PunctuationLeftOut)
{
    struct Row {
        uint16_t nSet;
        const char* pszFree;  // printable punctuation and blank not in the set
    };
    const Row rows[] = {
        {kSmtpSpecials, "\"-@_"},
        {kAddressSpecials, "-@_"},
        {kPathSpecials, "-/_"},
        {kX400Specials, "-;_"},
        {kNgwSpecials, " \"-/:@[]_"},
        {kNgwSpecialsQuoted, " -/:@[]_"},
        {kNgwBracketSpecials, " -.:@[]_"},
        {kNgwPlainSpecials, " -.@_"},
        {kDisplaySpecials, " ()-_"},
    };
    for (const Row& row : rows) {
        for (int c = 0x20; c < 0x7f; ++c) {
            const bool bAlnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            const bool bFree = bAlnum || std::string(row.pszFree).find(static_cast<char>(c)) != std::string::npos;
            EXPECT_EQ(InQuoteSet(static_cast<char>(c), row.nSet), !bFree) << row.pszFree << " byte " << c;
        }
        for (int c = 0x80; c < 0x100; ++c) EXPECT_FALSE(InQuoteSet(static_cast<char>(c), row.nSet)) << c;
        for (int c = 0x01; c < 0x20; ++c) {
            const bool bTabFree = row.nSet == kDisplaySpecials && c == '\t';
            EXPECT_EQ(InQuoteSet(static_cast<char>(c), row.nSet), !bTabFree) << c;
        }
        EXPECT_FALSE(InQuoteSet('\0', row.nSet));
        EXPECT_TRUE(InQuoteSet('\x7f', row.nSet));
    }
    for (int c = 0; c < 0x100; ++c) {
        const bool bBlank = c == '\t' || c == '\n' || c == '\r' || c == ' ';
        EXPECT_EQ(InQuoteSet(static_cast<char>(c), kBlanks), bBlank) << c;
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Removes what the rules add (quotes, and a backslash before a quote), so
// that what remains can be compared with the input; empty when nothing
// else differs. Blanks are left out of the comparison, as the group form
// drops those after its final ';'.
std::string StripAdded(const std::string& s, const std::string& original)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"' || IsBlank(s[i])) continue;
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '"') continue;
        out += s[i];
    }
    std::string want;
    for (char c : original) {
        if (c != '"' && !IsBlank(c)) want += c;
    }
    return out == want ? std::string() : out;
}

// Whatever the text, the rules only add quotes and backslashes before
// quotes; every other byte stays, in order. Texts are built from pieces
// the rules look at, a control byte and a high byte (backslashes, which
// the check could not tell from added ones, are covered below).
TEST(QuoteRulesHostile, OnlyAddQuotesAndBackslashes)
{
    const char* const pieces[] = {"a", " ", "\"", "@", ".", ",", ";",  ":",    "/",    "=",    "|",   "#",
                                  "[", "]", "<",  ">", "(", ")", "\t", "\r\n", "\x01", "\xff", "CN=", " at "};
    const int codes[] = {kDisplay, 0, 1, 2, 3, 4, 5, 6, 19, 9};
    Random random(12345);
    auto next = [&] { return static_cast<unsigned>(random.Next() >> 40); };
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        for (unsigned i = 0, len = next() % 14; i < len; ++i) text += pieces[next() % std::size(pieces)];
        for (int code : codes) {
            const std::string out = Apply(code, text);
            EXPECT_EQ(StripAdded(out, text), "") << "code " << code << " '" << text << "' -> '" << out << "'";
        }
    }
}

// Every byte from 1 to 255 inside a longer text, for every rule.
TEST(QuoteRulesHostile, EveryByteValue)
{
    const int codes[] = {kDisplay, 0, 1, 2, 3, 4, 5, 6, 19};
    for (int c = 1; c < 256; ++c) {
        for (int code : codes) {
            for (const char* shape : {"a%b@c", "CN=a%/O=b@c", "%", " % ", "x:%;", "a|%@b", "c=%;", "#%", "a%.b.c"}) {
                std::string text;
                for (const char* q = shape; *q; ++q) text += *q == '%' ? static_cast<char>(c) : *q;
                const std::string out = Apply(code, text);
                EXPECT_NE(out.find(static_cast<char>(c)), std::string::npos) << code << " " << c;
                EXPECT_GE(out.size(), text.size());
            }
        }
    }
}

// The rules are linear: a text made of many quotes or many segments is
// quoted in one pass (a quadratic rule would take minutes here).
TEST(QuoteRulesHostile, LongTexts)
{
    const std::string quotes(200000, '"');
    std::string s = quotes;
    QuoteAddress(1, s);
    EXPECT_EQ(s.size(), quotes.size() * 3);
    std::string name = quotes;
    QuoteDisplayName(name);
    EXPECT_EQ(name.size(), quotes.size() * 2 + 2);
    std::string path;
    for (int i = 0; i < 50000; ++i) path += "/a b";
    QuoteAddress(4, path);
    EXPECT_EQ(path.size(), 50000u * 6);
    std::string notes = "CN=x";
    for (int i = 0; i < 50000; ++i) notes += "/O=a b";
    QuoteAddress(6, notes);
    EXPECT_EQ(notes.size(), 4 + 50000u * 8);
}

}  // namespace
