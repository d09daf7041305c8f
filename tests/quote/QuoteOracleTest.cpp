// The quote scanner against its reference, the rule list kept as it was
// before its start conditions were split (reference/ReferenceQuote.l): the
// texts of the quote tables, the fuzz corpus, generated texts over the
// bytes and words the rules turn on, and mutated corpus texts, each with
// several separator arrays and with separators ignored. Every output byte
// must be the same. The generator's seed is fixed, so a failure repeats.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "QuoteFlexLexer.h"
#include "QuoteString.h"
#include "ReferenceQuoteFlexLexer.h"
#include "ScannerCommon.h"
#include "TestText.h"

namespace {

// A separator array as the caller passes it; null for the default.
struct Separators {
    const char* pszName;
    std::vector<const char*> v;  // ends with nullptr
    bool bNull;
};

const Separators kSeparatorSets[] = {
    {"null", {nullptr}, true},
    {"none", {nullptr}, false},
    {"comma", {",", nullptr}, false},
    {"semicolonComma", {";", ",", nullptr}, false},
    {"long", {"ab", "|@", ";;", nullptr}, false},
    {"blankAndEmpty", {" ", "", nullptr}, false},
};

// The reference scanner run as QuoteString runs the quote scanner.
std::string ReferenceQuote(const std::string& strText, const char* const* ppszSeparators, bool bIgnore)
{
    std::istringstream input(std::string(strText.c_str()));
    std::ostringstream output;
    {
        ScannerMemoryScope scannerMemory(input.str().size());
        ReferenceQuoteFlexLexer lexer(&input, &output, ppszSeparators, bIgnore);
        lexer.yylex();
    }
    return output.str();
}

// Compares both scanners on the text with every separator array, with and
// without the ignore flag; counts the runs. The scanner marks the whole
// text before it scans, so that every text exercises the marked start
// conditions, or (bMarkAtOnce false) as QuoteString does for a host, once
// its reading calls for them.
testing::AssertionResult SameAsReference(const std::string& text, size_t* pcRuns, bool bMarkAtOnce = true)
{
    for (const Separators& set : kSeparatorSets) {
        const char* const* pp = set.bNull ? nullptr : set.v.data();
        for (bool bIgnore : {false, true}) {
            std::string fast = text;
            QuoteString(fast, pp, bIgnore, bMarkAtOnce);
            const std::string reference = ReferenceQuote(text, pp, bIgnore);
            ++*pcRuns;
            if (fast != reference)
                return testing::AssertionFailure()
                       << "text \"" << Printable(text) << "\" separators " << set.pszName << " ignore " << bIgnore
                       << ": \"" << Printable(fast) << "\", the reference gives \"" << Printable(reference) << "\"";
            // Separators ignored: the array does not matter.
            if (bIgnore && !set.bNull) break;
        }
    }
    return testing::AssertionSuccess();
}

// The inputs of the quote tables (QuoteStringTest.cpp) and a few more.
const char* const kTableTexts[] = {
    "Ann Lee <user@host>",
    "Lee, Ann <user@host>",
    "first.last@host",
    "SMTP:first.last@host",
    "a b@host",
    "<a b@host>",
    "(c) user@host",
    "CN=Ann Lee/OU=Sales/O=Org@Domain",
    "/o=Org Inc/ou=Site/cn=Recipients/cn=alee",
    "c=US;a= ;p=Org Inc;s=Lee;",
    "NET/PO 1/BOX",
    "#Ann Lee",
    "alee.po.dom",
    "Team: u@host, v w@host,;",
    "u@host; v@host",
    "u@host; v@host",
    "u@host;; v@host",
    "u@host;x v@host",
    "a b, c d",
    "\"Ann Lee\" <user@host>",
    "(unclosed",
    "",
    "x;",
    "a;;",
    "a;;;;b",
    "a;;;b",
    "a;b c",
    "a|b c",
    "a;b",
    "a, b",
    "a, b",
    "FAX:a b;c",
    "FAX:a);c",
    "FAX:a (b",
    "<a b>",
    "<x y",
    "(a} b@h",
    "(a (b) c",
    "x (a (b)",
    "u@h",
    "x@gmail.com x@internal.domain",
    "<a.b@c@d>",
    "'a b' <x@h>",
    "  \t ",
    "a b|c@dom, CN=a b/OU=x/O=y@dom; u@h@dom",
    "<a b|c@dom> <CN=a/OU=b/O=c@d> <u@h@d> <x: a@h, b@h,;>",
    "Ann <alee.po.dom>, x:[a.b].c@d, \"q x\".po",
    "c=US;a=x;dda:k=v; <c=US;dda:k=v>;",
    "(a (b) c} d) #cc <#cc> SMTP:a@b <EX:/o=a/cn=b>",
};

// Bytes and words that the rules turn on.
const char* const kPieces[] = {
    "a",   "b",    "Z",     "0",    " ",    "  ", "\t",    ".",    "|",    "@",    ":",      "/",
    "=",   "<",    ">",     "(",    ")",    "}",  "\"",    "\\",   ";",    ",",    "#",      "[",
    "]",   "-",    "_",     "'",    "\r",   "\n", "\x7f",  "\xe9", "CN=",  "cn=",  "/OU=",   "/O=",
    "/o=", "/cn=", "SMTP:", "dda:", ":[",   "].", " <",    "ab",   "abc.", "c=",   "ab.cd",  "a@b",
    "x:",  "\x01", "|d=",   "b@c",  "ab.c", "||", "cn=a;", "x:a",  "\".]", "a b@", "CN=a@b", "a|b,",
};

// Shapes where one group of far-reaching rules can match at every unit
// while another reads to the end of the text, and the starts that put the
// scanner inside brackets or after a type word.
const char* const kMixedShapes[] = {
    "ab.c|d=", "ab.cd ", "a b@c ", "ab.c=", "x:a ",   "ab.c\"", "\".]0",   "cn=a; ", "ab|c||",      "CN=a@b ",
    "/o=a@b ", "c=a|b,", "a|b.cd", "ab.c@", "x:a@b ", "ab <\"", "CN=a|b ", "\".\\",  "\"a\\\"b\".", "a <\".\\",
};
const char* const kStarts[] = {"", "SMTP:", "<", "(x) ", "a@b, ", "<x:"};

std::string Generated(Random& random, size_t cPieces)
{
    std::string text;
    for (size_t i = 0; i < cPieces; ++i) text += kPieces[random.Below(std::size(kPieces))];
    return text;
}

// A short shape repeated, as the quadratic inputs were.
std::string Repeated(Random& random)
{
    const std::string shape = Generated(random, 1 + random.Below(4));
    std::string text;
    const size_t count = 1 + random.Below(60);
    for (size_t i = 0; i < count; ++i) text += shape;
    return text;
}

std::string Mutated(Random& random, std::string text)
{
    const size_t cEdits = 1 + random.Below(4);
    for (size_t i = 0; i < cEdits; ++i) {
        const std::string piece = kPieces[random.Below(std::size(kPieces))];
        const size_t at = text.empty() ? 0 : random.Below(text.size() + 1);
        switch (random.Below(3)) {
        case 0: text.insert(at, piece); break;
        case 1:
            if (at < text.size()) text.erase(at, 1 + random.Below(3));
            break;
        default:
            if (at < text.size()) text.replace(at, 1, piece);
            break;
        }
    }
    return text;
}

// A mixed shape or a generated one repeated after a start, and often
// mutated: the texts where the scanner moves between its start conditions
// without some of the rule groups.
std::string MixedRepeated(Random& random)
{
    const std::string shape =
        random.Below(2) ? kMixedShapes[random.Below(std::size(kMixedShapes))] : Generated(random, 1 + random.Below(4));
    std::string text = kStarts[random.Below(std::size(kStarts))];
    const size_t count = 1 + random.Below(40);
    for (size_t i = 0; i < count; ++i) text += shape;
    return random.Below(2) ? text : Mutated(random, text);
}

// The text of a quote corpus file: the last zero-separated piece after the
// mode byte (fuzz/QuoteFuzz.cpp).
std::vector<std::string> CorpusTexts()
{
    namespace fs = std::filesystem;
    std::vector<std::string> texts;
    std::error_code ec;
    const fs::path corpus = fs::path(RECIPLINE_FUZZ_CORPUS) / "quote";
    if (!fs::is_directory(corpus, ec)) return texts;
    for (const auto& entry : fs::directory_iterator(corpus, ec)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (data.empty()) continue;
        const size_t zero = data.find_last_of('\0');
        texts.push_back(zero == std::string::npos || zero == 0 ? data.substr(1) : data.substr(zero + 1));
    }
    return texts;
}

TEST(QuoteOracle, TableTextsQuoteAlike)
{
    size_t cRuns = 0;
    for (const char* psz : kTableTexts) EXPECT_TRUE(SameAsReference(psz, &cRuns));
}

TEST(QuoteOracle, CorpusAndMutatedCorpusQuoteAlike)
{
    const std::vector<std::string> texts = CorpusTexts();
    if (texts.empty()) GTEST_SKIP() << "no quote corpus under " << RECIPLINE_FUZZ_CORPUS;
    Random random(0x51u);
    size_t cRuns = 0;
    for (const std::string& text : texts) {
        ASSERT_TRUE(SameAsReference(text, &cRuns));
        // The long texts are slow for the reference: they are run once.
        if (text.size() > 512) continue;
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(SameAsReference(Mutated(random, text), &cRuns));
    }
    std::printf("corpus: %zu texts, %zu runs\n", texts.size(), cRuns);
}

TEST(QuoteOracle, GeneratedTextsQuoteAlike)
{
    Random random(0x9047e);
    size_t cRuns = 0;
    for (int i = 0; i < 4000; ++i) ASSERT_TRUE(SameAsReference(Generated(random, 1 + random.Below(24)), &cRuns));
    for (int i = 0; i < 1500; ++i) ASSERT_TRUE(SameAsReference(Repeated(random), &cRuns));
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(SameAsReference(Generated(random, 100 + random.Below(300)), &cRuns));
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(SameAsReference(MixedRepeated(random), &cRuns));
    std::printf("generated: %zu runs\n", cRuns);
}

// As a host's quote runs: marks only once the scanner reads far ahead. A
// long ordinary line never needs them; a run that every rule of one group
// reads to its end gets them part way. The output must still be the
// reference's, also after a match that read to the end of the text, and
// the bytes read stay within a few times the text.
struct LateMarkCase {
    const char* pszName;
    std::string text;
    bool bMarked;
};
void PrintTo(const LateMarkCase& c, std::ostream* os)
{
    *os << c.pszName;
}

const std::string kOrdinary = "John Smith <jsmith@host>, \"Doe, Jane\" <jd@host> (Jane), bob@host, ";
const LateMarkCase kLateMarks[] = {
    {"OrdinaryLongLine", Times(kOrdinary, 60), false},
    {"MixedRun", kOrdinary + Times("ab.c|d=", 700) + ", " + kOrdinary, true},
    {"WordRunToTheEnd", kOrdinary + Times("a", 5000), true},
    {"MixedAfterAGroupInBrackets", kOrdinary + "<g:" + Times("ab.c|d=", 700), true},
    {"SpacedMailboxesTyped", "SMTP:" + Times("a b@c ", 800), true},
};

class QuoteLateMarks : public testing::TestWithParam<LateMarkCase> {};

TEST_P(QuoteLateMarks, OutputIsTheReferencesWhenMarksComePartWay)
{
    const LateMarkCase& c = GetParam();
    size_t cRuns = 0;
    EXPECT_TRUE(SameAsReference(c.text, &cRuns, false));
    std::istringstream input(c.text);
    std::ostringstream output;
    ScannerMemoryScope scannerMemory(c.text.size());
    QuoteFlexLexer lexer(&input, &output, nullptr, false);
    lexer.SetLookahead(c.text);
    lexer.yylex();
    EXPECT_EQ(lexer.Marked(), c.bMarked);
    // The work stays linear: the bytes read before the marks are bounded by
    // the budget, and the marked scan reads each byte a few times.
    const size_t cchBudget = c.text.size() * QuoteFlexLexer::kcReadsPerByte + QuoteFlexLexer::kcchReadSlack;
    EXPECT_LE(lexer.BytesRead(), 2 * cchBudget);
}

INSTANTIATE_TEST_SUITE_P(Shapes, QuoteLateMarks, testing::ValuesIn(kLateMarks),
                         [](const testing::TestParamInfo<LateMarkCase>& info) { return info.param.pszName; });

}  // namespace
