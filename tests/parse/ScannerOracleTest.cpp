// The recipient scanner against its reference, the unoptimised rule list
// (reference/ReferenceRecipient.l): the fuzz corpus, generated texts over
// the bytes and words that the rules turn on, and mutated address forms.
// Every text must give the same tokens, texts and echoed bytes from both.
// The generator's seed is fixed, so a failure repeats; the row printed
// with it is the text to add to a table.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScannerOracle.h"
#include "TestText.h"

namespace {

// The bytes and words the rules turn on; repeated entries are drawn more
// often. No zero byte: a host's text ends at the first one.
const char* const kPieces[] = {
    "a",    "a",     "a",    "b",  "c",     "x",    "y",  "o",  "u",    "s",    "C",    "N",      "O",
    "U",    "X",     "Z",    "1",  "4",     "9",    "-",  "_",  " ",    " ",    " ",    "\t",     "\r",
    "\n",   "\r\n ", "\r\n", ".",  ".",     "@",    "@",  "/",  "/",    "|",    "<",    ">",      "\"",
    "\"",   "\\",    "(",    ")",  "[",     "]",    ",",  ";",  ";",    ":",    ":",    "=",      "=",
    "#",    "!",     "'",    "~",  "CN=",   "cn=",  "O=", "o=", "OU=",  "ou=",  "/o=",  "/O=",    "/ou=",
    "/cn=", "/CN=",  "C=",   " <", "X400:", "dda:", ":[", "].", "\x80", "\xff", "\x01", "\\\x80", "\"\"",
};

std::string Piece(Random& random)
{
    return kPieces[random.Below(std::size(kPieces))];
}

std::string RandomText(Random& random)
{
    std::string text;
    const size_t count = random.Below(160);
    for (size_t i = 0; i < count; ++i) text += Piece(random);
    return text;
}

// Address forms of every rule, to be cut, joined and mutated.
const char* const kForms[] = {
    "John Smith <jsmith@host>",
    "\"Smith, John\" <js@host>",
    "SMTP:jsmith@host",
    "X400:c=US;a=ADMD;p=Org;s=Smith;",
    "x400:c=US;a=B;",
    "/o=Org/ou=Site/cn=Recipients/cn=js",
    "/O=a/cn=b",
    "NET/PO/JSMITH",
    "\"a\"/b/\"c\"",
    "CN=John Smith/OU=Sales/O=Acme@AcmeDomain",
    "cn=a/ou=b/ou=c/o=d/C=e@f@g",
    "CN=\"q\" x/O=y",
    "John Smith <john.po.domain>",
    "\"Q\" <ab.cd.ef>",
    "ab.cd.ef.gh",
    "a b.c",
    "undisclosed-recipients:;",
    "name:a@b,c@d;",
    "js@host (John Smith)",
    "(a (nested) one)",
    "a@b@c",
    "a|b|c@d",
    "\"a\"|\"b\"",
    "#name",
    "#\"q\"",
    "u:[po.dom].user@host",
    "c=US;a=B;dda:RFC-822=x.y;",
    "<a b  c>",
    "< a@b >",
    "x [1.2.3.4]",
    "a\\,b@host",
    "\"a\\\"b\"@c",
    "a.b.c:x y;",
    "a.b/c.d/e",
    "\"x\"@y",
    "\"x\".yy.zz",
    "<x.yy.z>",
    "  ab.c",
    "X400:c=\"a:b\";a=x;",
    "x=\"a:b\";",
    "/o=\"a/cn=b\"/cn=c",
    "a \"b\" <c.dd.e>",
};

std::string MutatedForms(Random& random)
{
    std::string text;
    const size_t forms = 1 + random.Below(3);
    for (size_t i = 0; i < forms; ++i) {
        if (i) text += Piece(random);
        std::string form = kForms[random.Below(std::size(kForms))];
        if (random.Below(3) == 0) form = form.substr(random.Below(form.size() + 1));
        text += form;
    }
    const size_t mutations = random.Below(5);
    for (size_t i = 0; i < mutations; ++i) {
        const size_t at = random.Below(text.size() + 1);
        switch (random.Below(4)) {
        case 0: text.insert(at, Piece(random)); break;
        case 1: text.erase(at, random.Below(4)); break;
        case 2: text.insert(at, text.substr(at, random.Below(12))); break;
        default:
            if (at < text.size()) text.replace(at, 1, Piece(random));
            break;
        }
    }
    return text;
}

// A short unit repeated: the shapes whose look ahead can span the whole
// text, at lengths that keep the reference quick.
std::string Repeated(Random& random)
{
    std::string unit = random.Below(2) ? RandomText(random).substr(0, 1 + random.Below(6)) : MutatedForms(random);
    std::string text;
    const size_t times = 2 + random.Below(40);
    for (size_t i = 0; i < times; ++i) text += unit;
    return text;
}

void ExpectAgreement(std::string (*make)(Random&), uint64_t seed, int count)
{
    Random random(seed);
    int failures = 0;
    for (int i = 0; i < count && failures < 10; ++i) {
        const std::string text = make(random);
        const testing::AssertionResult same = SameAsReference(text);
        EXPECT_TRUE(same) << "input " << i;
        if (!same) ++failures;
    }
}

TEST(ScannerOracle, GeneratedTexts)
{
    ExpectAgreement(RandomText, 0x5ca77e5ULL, 20000);
}

TEST(ScannerOracle, MutatedAddressForms)
{
    ExpectAgreement(MutatedForms, 0xf0e1d2c3ULL, 20000);
}

TEST(ScannerOracle, RepeatedUnits)
{
    ExpectAgreement(Repeated, 0x1234abcdULL, 4000);
}

// As the parse driver scans: marks only once the scanner reads far ahead.
// A long ordinary line never needs them; a run of short tokens that every
// address rule reads to its end gets them part way through. The tokens
// after that point must still be the reference's, and the bytes read stay
// within a few times the text: the work is linear, also where the run
// reaches the end of the text and flex moves what is left of it to the
// start of its buffer.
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
    {"DottedRun", Times(kOrdinary, 3) + Times("a.", 1500) + ", " + kOrdinary, true},
    {"BlankRun", Times("a ", 1500) + kOrdinary, true},
    {"AngleBlanks", Times(kOrdinary, 2) + "<a" + Times(" ", 3000) + ", " + kOrdinary, true},
    {"KeyThenWords", kOrdinary + "c=" + Times("c ", 1500) + kOrdinary, true},
    {"CommonNameRun", kOrdinary + "CN=" + Times("x.", 1500) + ", " + kOrdinary, true},
    {"DottedRunToTheEnd", kOrdinary + Times("a.", 3000), true},
    {"BlankRunToTheEnd", kOrdinary + Times("a ", 3000), true},
    {"AngleBlanksToTheEnd", kOrdinary + "<a" + Times(" ", 6000), true},
};

class ScannerLateMarks : public testing::TestWithParam<LateMarkCase> {};

TEST_P(ScannerLateMarks, TokensAreTheReferencesWhenMarksComePartWay)
{
    const LateMarkCase& c = GetParam();
    LookaheadReport report;
    EXPECT_TRUE(SameAsReference(c.text, RecipientLookahead::When::kWhenNeeded, &report));
    EXPECT_EQ(report.bMarked, c.bMarked);
    const size_t cchBudget = c.text.size() * RecipientLookahead::kcReadsPerByte + RecipientLookahead::kcchReadSlack;
    EXPECT_LE(report.cchRead, 2 * cchBudget);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScannerLateMarks, testing::ValuesIn(kLateMarks),
                         [](const testing::TestParamInfo<LateMarkCase>& info) { return info.param.pszName; });

// The fuzz targets' saved inputs, up to the first zero byte as a host
// would hand them over.
TEST(ScannerOracle, FuzzCorpus)
{
    namespace fs = std::filesystem;
    const fs::path corpus(RECIPLINE_FUZZ_CORPUS);
    std::error_code ec;
    if (!fs::is_directory(corpus, ec)) GTEST_SKIP() << "no fuzz corpus at " << corpus.string();
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text = text.c_str();
        EXPECT_TRUE(SameAsReference(text)) << entry.path().string();
        ++files;
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
