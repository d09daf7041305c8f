// Formatting one recipient and a list: the three styles, the flags, the
// address-type words, separators and the length limit.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AddrTypeCode.h"
#include "FailingAlloc.h"
#include "FormatRecipient.h"
#include "ListFormat.h"
#include "RecipList.h"

namespace {

using Opt = std::optional<std::string>;
// An unset optional means the property is never given to the recipient. The cases keep this apart
// from "", which sets the property to an empty string: a missing name gives "jane@corp", an empty
// one gives " <jane@corp>".
const Opt kNone;

// Builds a recipient that holds only the properties with a value, by collecting them in one array
// and passing it to a single SetProps call.
CRecip MakeRecip(const Opt& name, const Opt& type, const Opt& address)
{
    CRecip recip;
    std::vector<SPropValue> values;
    auto add = [&](uint32_t tag, const Opt& s) {
        if (!s) return;
        SPropValue v{};
        v.ulPropTag = tag;
        // The entry borrows the characters of the caller's string. The reference parameters keep
        // those strings alive until this function returns, so the pointers are valid during
        // SetProps.
        v.Value.lpszA = const_cast<char*>(s->c_str());
        values.push_back(v);
    };
    add(PR_DISPLAY_NAME, name);
    add(PR_ADDRTYPE, type);
    add(PR_EMAIL_ADDRESS, address);
    // With all three absent, SetProps is not called and the recipient stays as constructed. The
    // Nothing rows and the nameless entry in FirstFailureEndsTheCall depend on this.
    if (!values.empty()) {
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // so compiles only in functions returning void.
        EXPECT_EQ(recip.SetProps(static_cast<uint32_t>(values.size()), values.data()), S_OK);
    }
    return recip;
}

// One row of the table: the three properties, the style and flags to format with, and the expected
// outcome. Rows that expect a failure carry a null pszText, which the test never reads because it
// returns first.
struct RecipCase {
    const char* pszName;
    Opt name, type, address;
    int32_t nStyle, nFlags;
    HRESULT hr;
    const char* pszText;  // when hr is S_OK
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to show the row in
// messages; otherwise it would fall back to dumping the bytes of the struct.
void PrintTo(const RecipCase& c, std::ostream* os)
{
    *os << c.pszName << " style " << c.nStyle;
}

const char* const kEx = "/o=Org/ou=Site/cn=Recipients/cn=jdoe";

// As the rows show, flag 1 reduces a recipient of type "EX", in exactly that case, to its name if
// it has one. Flag 2 drops a name equal to the address, ignoring case and one enclosing pair of
// apostrophes. Flag 4 leaves out the type prefix. The row with ~7 sets every bit except these
// three and expects the same text as flags 0. Each pszName becomes part of a test name, so it must
// be unique and hold only letters, digits and underscores.
const RecipCase kRecipients[] = {
    {"Style1", "Jane Doe", "SMTP", "jane@corp", 1, 0, S_OK, "jane@corp (Jane Doe)"},
    {"Style2NoSmtpPrefix", "Jane Doe", "SMTP", "jane@corp", 2, 0, S_OK, "Jane Doe <jane@corp>"},
    {"Style3", "Jane Doe", "SMTP", "jane@corp", 3, 0, S_OK, "Jane Doe"},
    {"SmtpAnyCase", "Jane Doe", "smtp", "jane@corp", 2, 0, S_OK, "Jane Doe <jane@corp>"},
    {"ExPrefix", "Jane Doe", "EX", kEx, 2, 0, S_OK, "Jane Doe <EX:/o=Org/ou=Site/cn=Recipients/cn=jdoe>"},
    {"ExNoPrefixFlag", "Jane Doe", "EX", kEx, 2, 4, S_OK, "Jane Doe </o=Org/ou=Site/cn=Recipients/cn=jdoe>"},
    {"ExNameOnly1", "Jane Doe", "EX", kEx, 1, 1, S_OK, "Jane Doe"},
    {"ExNameOnly2", "Jane Doe", "EX", kEx, 2, 1, S_OK, "Jane Doe"},
    {"ExNameOnly3", "Jane Doe", "EX", kEx, 3, 1, S_OK, "Jane Doe"},
    {"ExNameOnlyIsCaseSensitive", "Jane Doe", "ex", "/o=Org/cn=jdoe", 2, 1, S_OK, "Jane Doe <ex:/o=Org/cn=jdoe>"},
    {"ExNameOnlyNeedsName", kNone, "EX", "/o=Org/cn=jdoe", 2, 1, S_OK, "EX:/o=Org/cn=jdoe"},
    {"ExNameOnlyQuotesName", "Doe, Jane", "EX", kEx, 2, 1, S_OK, "\"Doe, Jane\""},
    {"AddressOnly1", kNone, "SMTP", "jane@corp", 1, 0, S_OK, "jane@corp"},
    {"AddressOnly2", kNone, "SMTP", "jane@corp", 2, 0, S_OK, "jane@corp"},
    {"AddressOnly3", kNone, "SMTP", "jane@corp", 3, 0, S_OK, "jane@corp"},
    {"NgwNoPrefix", "Jane Doe", "NGW", "jdoe.po.domain", 2, 0, S_OK, "Jane Doe <jdoe.po.domain>"},
    {"UnknownTypePrefix", "Jane Doe", "FOO", "jane@corp", 2, 0, S_OK, "Jane Doe <FOO:jane@corp>"},
    {"UnknownTypeGenericRule", "Jane Doe", "FOO", "a b@corp", 2, 0, S_OK, "Jane Doe <FOO:\"a b@corp\">"},
    {"NoType", "Jane Doe", kNone, "jane@corp", 2, 0, S_OK, "Jane Doe <jane@corp>"},
    {"NameNeedsQuotes1", "Doe, Jane Q.", "SMTP", "jane@corp", 1, 0, S_OK, "jane@corp \"(Doe, Jane Q.)\""},
    {"NameNeedsQuotes2", "Doe, Jane Q.", "SMTP", "jane@corp", 2, 0, S_OK, "\"Doe, Jane Q.\" <jane@corp>"},
    {"NameIsAddress", "jane@corp", "SMTP", "jane@corp", 2, 0, S_OK, "\"jane@corp\" <jane@corp>"},
    {"DropDupName1", "jane@corp", "SMTP", "jane@corp", 1, 2, S_OK, "jane@corp"},
    {"DropDupName2", "jane@corp", "SMTP", "jane@corp", 2, 2, S_OK, "jane@corp"},
    {"DropDupName3", "jane@corp", "SMTP", "jane@corp", 3, 2, S_OK, "jane@corp"},
    {"DropDupNameApostrophes", "'JANE@corp'", "SMTP", "jane@corp", 2, 2, S_OK, "jane@corp"},
    {"DropDupNameOtherCase", "JANE@CORP", "SMTP", "jane@corp", 2, 2, S_OK, "jane@corp"},
    {"DropDupNameNeedsBothApostrophes", "'jane@corp", "SMTP", "jane@corp", 2, 2, S_OK, "\"'jane@corp\" <jane@corp>"},
    {"DropDupNameDifferent", "jane@corpx", "SMTP", "jane@corp", 2, 2, S_OK, "\"jane@corpx\" <jane@corp>"},
    {"NameOnly1", "Jane Doe", kNone, kNone, 1, 0, S_OK, "Jane Doe"},
    {"NameOnly2", "Jane Doe", kNone, kNone, 2, 0, S_OK, "Jane Doe"},
    {"NameOnly3", "Jane Doe", kNone, kNone, 3, 0, S_OK, "Jane Doe"},
    {"TypeOnly1", kNone, "SMTP", kNone, 1, 0, E_UNEXPECTED, nullptr},
    {"TypeOnly2", kNone, "SMTP", kNone, 2, 0, E_UNEXPECTED, nullptr},
    {"TypeOnly3", kNone, "SMTP", kNone, 3, 0, E_UNEXPECTED, nullptr},
    {"Nothing1", kNone, kNone, kNone, 1, 0, E_UNEXPECTED, nullptr},
    {"Nothing3", kNone, kNone, kNone, 3, 0, E_UNEXPECTED, nullptr},
    {"Style0", "Jane Doe", "SMTP", "jane@corp", 0, 0, E_INVALIDARG, nullptr},
    {"Style4", "Jane Doe", "SMTP", "jane@corp", 4, 0, E_INVALIDARG, nullptr},
    {"StyleNegative", kNone, kNone, kNone, -1, 0, E_INVALIDARG, nullptr},
    {"EmptyNameIsPresent", "", "SMTP", "jane@corp", 2, 0, S_OK, " <jane@corp>"},
    {"EmptyAddressIsPresent", "Jane Doe", "SMTP", "", 2, 0, S_OK, "Jane Doe <>"},
    {"OtherFlagBitsIgnored", "Jane Doe", "EX", kEx, 2, ~7, S_OK, "Jane Doe <EX:/o=Org/ou=Site/cn=Recipients/cn=jdoe>"},
    // the address is quoted by the rule of its type
    {"QuotedSmtpLocal", kNone, "SMTP", "x@gmail.com x@internal.domain", 2, 0, S_OK,
     "\"x@gmail.com x\"@internal.domain"},
    {"QuotedX400", "Lee", "X400", "c=US;p=Org Inc;", 2, 0, S_OK, "Lee <X400:c=US;p=\"Org Inc\";>"},
    {"QuotedMs", kNone, "ms", "NET/PO 1/BOX", 1, 0, S_OK, "NET/\"PO 1\"/BOX"},
    {"QuotedNotes", kNone, "LNOTES", "CN=Ann Lee/O=Org@Dom", 2, 0, S_OK, "LNOTES:CN=\"Ann Lee\"/O=Org@Dom"},
};

class FormatOne : public testing::TestWithParam<RecipCase> {};

TEST_P(FormatOne, TextOfStyleAndFlags)
{
    const RecipCase& c = GetParam();
    const CRecip recip = MakeRecip(c.name, c.type, c.address);
    // Starts as a non-null value that is never dereferenced, so the null check on the failure path
    // proves that FormatRecipient itself cleared the pointer.
    char* psz = reinterpret_cast<char*>(1);
    const HRESULT hr = FormatRecipient(recip, c.nStyle, c.nFlags, &psz);
    ASSERT_EQ(hr, c.hr);
    if (hr != S_OK) {
        EXPECT_EQ(psz, nullptr);
        return;
    }
    ASSERT_NE(psz, nullptr);
    EXPECT_STREQ(psz, c.pszText);
    // The caller owns the text, which is released as an array.
    delete[] psz;
}

// Names each instance after its row, as in Format/FormatOne.TextOfStyleAndFlags/Style1, so that a
// single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Format, FormatOne, testing::ValuesIn(kRecipients),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(AddrTypeCode, TheNineteenWordsInAnyCase)
{
    // The order matters: a word's code is its position counted from 1, so SMTP is 1, EX is 3 and
    // NGW is 19. Zero is left to mean unknown.
    const char* const words[] = {"SMTP", "CCMAIL", "EX",    "MS",   "X400",  "LNOTES", "3COM", "ATT",   "MCI", "MHS",
                                 "MSA",  "MSN",    "SNADS", "X500", "PROFS", "TELEX",  "FAX",  "MSFAX", "NGW"};
    for (int32_t i = 0; i < 19; ++i) {
        EXPECT_EQ(AddrTypeCode(words[i]), i + 1) << words[i];
        std::string lower = words[i];
        // The cast to unsigned char is required because std::tolower is undefined for negative
        // values other than EOF, and plain char may be signed.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(AddrTypeCode(lower.c_str()), i + 1) << lower;
    }
    EXPECT_EQ(AddrTypeCode("sMtP"), 1);
    // Near misses show that the whole word must match: one letter more, one letter less, a blank
    // on either side, a dot inside, or a trailing high byte all give 0.
    for (const char* other : {"", "SMTPX", "SMT", " SMTP", "SMTP ", "FOO", "X.400", "ms\xe9"}) {
        EXPECT_EQ(AddrTypeCode(other), 0) << other;
    }
    EXPECT_EQ(AddrTypeCode(nullptr), 0);
}

// Only ASCII letters fold: a high byte is compared as itself, so a word
// that differs from a known one in a byte from 0x80 up is unknown.
TEST(AddrTypeCode, HighBytesCompareExactly)
{
    // 0xd8 is 'X' (0x58) with the top bit set, and 0xc5 below is 'E' (0x45) with the top bit set.
    // A comparison that masked bytes to seven bits would take both words for EX and return 3.
    EXPECT_EQ(AddrTypeCode("E\xd8"), 0);
    EXPECT_EQ(AddrTypeCode("\xc5X"), 0);
}

// A = Jane Doe / SMTP / jane@corp, B = - / SMTP / bob@corp.
struct ListFixture {
    CRecipList list;
    void Add(const Opt& name, const Opt& type, const Opt& address)
    {
        // A failed ASSERT returns from this helper only, so the calling test would go on with a
        // shorter list.
        ASSERT_EQ(list.Add(MakeRecip(name, type, address)), S_OK);
    }
    void AddA() { Add("Jane Doe", "SMTP", "jane@corp"); }
    void AddB() { Add(kNone, "SMTP", "bob@corp"); }

    // Formats the list, copies the text into a std::string and frees the buffer, so the tests need
    // no cleanup. On failure the string keeps its old value, and the helper checks that no buffer
    // was handed out.
    HRESULT Format(int32_t nStyle, std::string& text, uint32_t* pcb = nullptr, int32_t nFlags = 0) const
    {
        // Non-null on purpose, so that the null check below fails if FormatRecipientList leaves
        // the pointer alone on an error.
        char* psz = reinterpret_cast<char*>(1);
        const HRESULT hr = FormatRecipientList(list, nStyle, &psz, pcb, nFlags);
        if (hr == S_OK) {
            text = psz;
            delete[] psz;
        } else {
            EXPECT_EQ(psz, nullptr);
        }
        return hr;
    }
};

TEST(FormatList, StylesAndSeparators)
{
    ListFixture f;
    f.AddA();
    f.AddB();
    std::string text;
    uint32_t cb = 0;
    ASSERT_EQ(f.Format(1, text, &cb), S_OK);
    EXPECT_EQ(text, "jane@corp (Jane Doe)\nbob@corp");
    // The count includes the terminator: 20 bytes for the first recipient, 1 for the newline, 8
    // for the second and 1 for the final zero make 30. Style 1 separates with a newline, styles 2
    // and 3 with a comma and a blank.
    EXPECT_EQ(cb, 30u);
    ASSERT_EQ(f.Format(2, text), S_OK);
    EXPECT_EQ(text, "Jane Doe <jane@corp>, bob@corp");
    ASSERT_EQ(f.Format(3, text), S_OK);
    EXPECT_EQ(text, "Jane Doe, bob@corp");
    // style 0 is the list's own
    ASSERT_EQ(f.Format(0, text), S_OK);
    EXPECT_EQ(text, "Jane Doe <jane@corp>, bob@corp");
    // Until this call style 0 gave the text of style 2, so 2 is what a new list starts with.
    f.list.SetStyle(3);
    ASSERT_EQ(f.Format(0, text), S_OK);
    EXPECT_EQ(text, "Jane Doe, bob@corp");
    // the flags reach every recipient
    ASSERT_EQ(f.Format(1, text, nullptr, 1), S_OK);
    EXPECT_EQ(text, "jane@corp (Jane Doe)\nbob@corp");
}

// Whether a separator is written depends on the text so far being non-empty, not on the position
// of the recipient.
TEST(FormatList, SeparatorOnlyAfterText)
{
    {
        ListFixture f;
        // An empty name counts as present, so this recipient formats to "" with S_OK, unlike one
        // without any property, which gives E_UNEXPECTED.
        f.Add("", kNone, kNone);
        f.AddB();
        std::string text;
        ASSERT_EQ(f.Format(3, text), S_OK);
        // Nothing has been written when the second recipient is reached, so it gets no leading
        // separator.
        EXPECT_EQ(text, "bob@corp");
    }
    {
        ListFixture f;
        f.AddB();
        f.Add("", kNone, kNone);
        f.AddB();
        std::string text;
        ASSERT_EQ(f.Format(3, text), S_OK);
        // Once the first address is there, the empty recipient still gets its separator and so
        // does the one after it, which leaves ", , " in the middle.
        EXPECT_EQ(text, "bob@corp, , bob@corp");
    }
}

TEST(FormatList, FirstFailureEndsTheCall)
{
    ListFixture f;
    f.AddB();
    f.Add(kNone, kNone, kNone);
    std::string text;
    // The first recipient formats well and the second fails. The Format helper also checks that
    // the text built up to then is not returned.
    EXPECT_EQ(f.Format(2, text), E_UNEXPECTED);
    EXPECT_EQ(f.Format(5, text), E_INVALIDARG);
    EXPECT_EQ(f.Format(-1, text), E_INVALIDARG);
}

TEST(FormatList, EmptyAndSingle)
{
    ListFixture f;
    // The last two styles are out of range, yet they succeed here: with no recipient to format,
    // the style is not rejected. FirstFailureEndsTheCall shows style 5 refused once the list has
    // an entry.
    for (int32_t style : {0, 1, 2, 3, 5, -7}) {
        // Filled beforehand to show that an empty list really yields an empty text; the count of 1
        // is the terminator alone.
        std::string text = "x";
        uint32_t cb = 0;
        ASSERT_EQ(f.Format(style, text, &cb), S_OK) << style;
        EXPECT_EQ(text, "");
        EXPECT_EQ(cb, 1u);
    }
    f.AddA();
    std::string text;
    ASSERT_EQ(f.Format(1, text), S_OK);
    EXPECT_EQ(text, "jane@corp (Jane Doe)");
}

// A line longer than the limit is refused whole: a shortened line would
// drop recipients with success reported.
TEST(FormatList, LengthLimit)
{
    ListFixture f;
    f.AddB();  // "bob@corp", 8 bytes
    f.AddB();
    f.AddB();
    std::string line;
    struct Row {
        size_t cbMax;
        HRESULT hrWant;
    };
    // The whole line takes 3 * 8 + 2 * 2 = 28 bytes, and the limit does not count the terminator,
    // so 28 passes and 27 fails. A limit of 17 is one short of two recipients (18), and 8 would
    // hold exactly the first, but neither yields a partial line.
    const Row rows[] = {
        {100, S_OK}, {28, S_OK}, {27, E_FAIL}, {17, E_FAIL}, {8, E_FAIL}, {0, E_FAIL},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatRecipientLine(f.list, 3, 0, row.cbMax, line), row.hrWant) << row.cbMax;
        // The string is shared by all rows and still holds the full line when the row with 27
        // runs, so the comparison with "" shows that a refusal clears it.
        EXPECT_EQ(line, row.hrWant == S_OK ? "bob@corp, bob@corp, bob@corp" : "") << row.cbMax;
    }
    // The size with its terminator fits the host's signed 32-bit count.
    EXPECT_EQ(kMaxFormattedLine + 1, static_cast<size_t>(INT32_MAX));
}

// A name or address holding any byte from 1 to 255, quotes and backslashes:
// every style gives a text, and the bytes of the name and address survive.
TEST(FormatHostile, EveryByteInNameAndAddress)
{
    // Starts at 1 because a zero byte would end the C string early.
    for (int c = 1; c < 256; ++c) {
        const std::string odd(1, static_cast<char>(c));
        for (const char* type : {"SMTP", "EX", "X400", "MS", "CCMAIL", "LNOTES", "NGW", "FOO"}) {
            const CRecip recip = MakeRecip("a" + odd + "\"\\b", type, "x" + odd + "@y\"" + odd);
            for (int32_t style = 1; style <= 3; ++style) {
                char* psz = nullptr;
                ASSERT_EQ(FormatRecipient(recip, style, 0, &psz), S_OK) << c << type << style;
                EXPECT_NE(std::string(psz).find(odd), std::string::npos) << c << type << style;
                delete[] psz;
            }
        }
    }
}

// Every allocation failing in turn: E_OUTOFMEMORY, nothing handed out, no
// leak; once all pass, the text.
TEST(FormatOutOfMemory, RecipientAndList)
{
    // The list is built before the sweeps, so the swept calls contain nothing but formatting.
    ListFixture f;
    f.AddA();
    f.Add("Doe, John", "EX", kEx);
    f.Add(kNone, "X400", "c=US;p=Org Inc;");
    for (int32_t style = 1; style <= 3; ++style) {
        HRESULT hr = S_OK;
        char* psz = nullptr;
        // An arbitrary marker: on failure the count must be left untouched, while the text pointer
        // must be null.
        uint32_t cb = 77;
        const size_t points = failalloc::Sweep([&] { hr = FormatRecipientList(f.list, style, &psz, &cb, 0); },
                                               [&](size_t n, bool fired) {
                                                   if (fired) {
                                                       EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                                                       EXPECT_EQ(psz, nullptr) << n;
                                                       EXPECT_EQ(cb, 77u) << n;
                                                   }
                                               });
        EXPECT_GT(points, 0u);
        // After the sweep these variables hold the outcome of its last run, which must have
        // succeeded. Its text is still owned by the test and is freed below.
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(cb, std::strlen(psz) + 1);
        delete[] psz;

        // Entry 1 has a name with a comma, so the quoting of names is covered as well. The pointer
        // still has its old, already freed value here, so FormatRecipient must reset it for the
        // null check to hold.
        const size_t recipPoints = failalloc::Sweep([&] { hr = FormatRecipient(f.list.At(1), style, 0, &psz); },
                                                    [&](size_t n, bool fired) {
                                                        if (fired) {
                                                            EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                                                            EXPECT_EQ(psz, nullptr) << n;
                                                        }
                                                    });
        EXPECT_GT(recipPoints, 0u);
        ASSERT_EQ(hr, S_OK);
        delete[] psz;
    }
}

// Formatting is linear in the text: many recipients, and long ones.
TEST(FormatHostile, LongLists)
{
    ListFixture f;
    for (int i = 0; i < 20000; ++i) f.Add("Doe, Jane", "SMTP", "jane.doe@corp");
    f.Add(std::string(300000, '"'), "SMTP", std::string(300000, '.') + "@h");
    std::string text;
    ASSERT_EQ(f.Format(2, text), S_OK);
    const std::string first = "\"Doe, Jane\" <\"jane.doe\"@corp>, ";
    EXPECT_EQ(text.substr(0, first.size()), first);
    // Each short recipient with its separator takes 31 bytes: 11 for the quoted name, 1 blank, 17
    // for the bracketed address and 2 for the separator. The last one adds 300000 quotes that each
    // need a backslash, making 600000, and 300000 dots. The quotes and brackets around them push
    // the total above the bound.
    EXPECT_GT(text.size(), 20000u * 31 + 900000);
}

}  // namespace
