// Hostile and huge input: deep nesting, long runs of one special byte,
// every single byte, a line of a hundred megabytes, and the shapes of the
// known attacks on mail parsers. Every row parses with S_OK, the list keeps
// its promises and formats, quotes and unquotes without failing; each row
// also says what the rules give, and for the attack shapes that is the
// record of which address a host would deliver to.
//
// How time and memory grow with these inputs is measured in
// bench/hostile_bench.cpp, not here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CallerBuffer.h"
#include "RecipHelpers.h"
#include "recipline.h"

#ifndef RECIPLINE_HOSTILE_HUGE_MB
#define RECIPLINE_HOSTILE_HUGE_MB 100
#endif

namespace {

const std::optional<std::string> kNone = std::nullopt;

class Hostile : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(CreateIRecipParser(&s_parser), S_OK); }
    static void TearDownTestSuite() { s_parser->Release(); }

    // A text through the caller-buffer protocol: size, then text.
    template <typename Call>
    static HRESULT ViaBuffer(const Call& call, std::string* pText)
    {
        return ReadViaBuffer(call, pText);
    }

    static HRESULT Format(IRecipList* list, int32_t nStyle, std::string* pText)
    {
        return ViaBuffer(
            [&](char* b, int32_t cb, int32_t* pcch) { return s_parser->Format(list, nStyle, 0, b, cb, pcch); }, pText);
    }

    // Parses the text and checks what holds for any input: S_OK, a list,
    // and every style formats it unless a recipient has neither display
    // name nor address. Quote and Unquote of the same text succeed too.
    static std::vector<Recipient> ParseChecked(const std::string& text, std::string* pStyle2 = nullptr)
    {
        IRecipList* list = nullptr;
        EXPECT_EQ(s_parser->Parse(text.c_str(), &list), S_OK);
        if (!list) {
            ADD_FAILURE() << "no list";
            return {};
        }
        const std::vector<Recipient> recips = ReadList(list);
        bool bFormattable = true;
        for (const Recipient& r : recips) bFormattable = bFormattable && (r.displayName || r.address);
        for (int32_t nStyle = 1; nStyle <= 3; ++nStyle) {
            std::string out;
            const HRESULT hr = Format(list, nStyle, &out);
            EXPECT_EQ(hr, bFormattable || recips.empty() ? S_OK : E_UNEXPECTED) << "style " << nStyle;
            if (nStyle == 2 && pStyle2) *pStyle2 = out;
        }
        list->Release();

        std::string quoted, unquoted;
        const HRESULT hrQuote = ViaBuffer(
            [&](char* b, int32_t cb, int32_t* pcch) { return s_parser->Quote(nullptr, 0, text.c_str(), b, cb, pcch); },
            &quoted);
        EXPECT_EQ(hrQuote, text.empty() ? E_FAIL : S_OK);
        EXPECT_FALSE(text.size() && quoted.empty());
        const HRESULT hrUnquote = ViaBuffer(
            [&](char* b, int32_t cb, int32_t* pcch) { return s_parser->Unquote(";", 1, text.c_str(), b, cb, pcch); },
            &unquoted);
        EXPECT_EQ(hrUnquote, S_OK);
        return recips;
    }

    static IRecipParser* s_parser;
};
IRecipParser* Hostile::s_parser = nullptr;

// ---- long runs of one kind ---------------------------------------------------

struct RunRow {
    const char* name;
    std::function<std::string(size_t n)> make;
    std::function<std::vector<Recipient>(size_t n)> want;  // what the rules give
};

const size_t kRun = 100000;

std::string Run(size_t n, char c)
{
    return std::string(n, c);
}

std::vector<RunRow> RunRows()
{
    using R = std::vector<Recipient>;
    return {
        // A comment is kept whole, nested parentheses included.
        {"nested_parentheses", [](size_t n) { return Run(n, '(') + Run(n, ')'); },
         [](size_t n) {
             return R{{Run(n, '(') + Run(n, ')'), kNone, kNone}};
         }},
        // A comment still open at the end contributes nothing.
        {"unclosed_parentheses", [](size_t n) { return Run(n, '('); }, [](size_t) { return R{}; }},
        {"unclosed_after_address", [](size_t n) { return "a@b " + Run(n, '('); },
         [](size_t) {
             return R{{kNone, "SMTP", "a@b"}};
         }},
        // Each colon is a syntax error; the errors become the display name.
        {"colons", [](size_t n) { return Run(n, ':'); },
         [](size_t n) {
             return R{{"(" + Run(n, ':') + ")", kNone, kNone}};
         }},
        // An angle bracket never closed holds no address.
        {"angle_brackets", [](size_t n) { return Run(n, '<'); }, [](size_t) { return R{}; }},
        // Pairs of quotes open no non-empty quoted string: all are echoed.
        {"quotes", [](size_t n) { return Run(n, '"'); }, [](size_t) { return R{}; }},
        {"quotes_odd", [](size_t n) { return Run(n + 1, '"'); }, [](size_t) { return R{}; }},
        {"backslashes", [](size_t n) { return Run(n, '\\'); },
         [](size_t n) {
             return R{{Run(n, '\\'), kNone, kNone}};
         }},
        {"one_million_commas", [](size_t n) { return Run(10 * n, ','); }, [](size_t) { return R{}; }},
        {"commas_between_two", [](size_t n) { return "a@b" + Run(n, ',') + "c@d"; },
         [](size_t) {
             return R{{kNone, "SMTP", "a@b"}, {kNone, "SMTP", "c@d"}};
         }},
        {"long_quoted_name", [](size_t n) { return "\"" + Run(n, 'n') + "\" <a@b>"; },
         [](size_t n) {
             return R{{Run(n, 'n'), "SMTP", "a@b"}};
         }},
        {"long_address", [](size_t n) { return Run(n, 'l') + "@host"; },
         [](size_t n) {
             return R{{kNone, "SMTP", Run(n, 'l') + "@host"}};
         }},
        {"long_word", [](size_t n) { return Run(n, 'x'); },
         [](size_t n) {
             return R{{Run(n, 'x'), kNone, kNone}};
         }},
    };
}

class HostileRuns : public Hostile, public testing::WithParamInterface<RunRow> {};

TEST_P(HostileRuns, GiveWhatTheRulesGive)
{
    const RunRow& row = GetParam();
    const size_t n = kRun;
    EXPECT_EQ(ParseChecked(row.make(n)), row.want(n)) << n << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileRuns, testing::ValuesIn(RunRows()),
                         [](const testing::TestParamInfo<RunRow>& info) { return std::string(info.param.name); });

// ---- every byte --------------------------------------------------------------

// One byte alone gives nothing, one recipient with no properties (a blank
// or a tab), or one recipient whose display name is that byte, in
// parentheses where the byte is a syntax error; never an address. The same
// byte repeated passes the general checks.
TEST_F(Hostile, EveryByteAloneAndRepeated)
{
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::vector<Recipient> recips = ParseChecked(one);
        ASSERT_LE(recips.size(), 1u) << "byte " << b;
        if (!recips.empty()) {
            EXPECT_EQ(recips[0].addressType, kNone) << "byte " << b;
            EXPECT_EQ(recips[0].address, kNone) << "byte " << b;
            if (recips[0].displayName) {
                EXPECT_TRUE(*recips[0].displayName == one || *recips[0].displayName == "(" + one + ")") << "byte " << b;
            }
        }
        ParseChecked(std::string(1000, static_cast<char>(b)));
    }
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    ParseChecked(all);
    ParseChecked(all + all + all);
}

TEST_F(Hostile, SingleBytesThatGiveNothing)
{
    for (const char* text : {",", "(", "<", ">", "\"", "@", ".", "\r", "\n", ")", "]", "="})
        EXPECT_EQ(ParseChecked(text), std::vector<Recipient>{}) << "\"" << text << "\"";
    EXPECT_EQ(ParseChecked(" "), (std::vector<Recipient>{{kNone, kNone, kNone}}));
    EXPECT_EQ(ParseChecked("a"), (std::vector<Recipient>{{"a", kNone, kNone}}));
}

// ---- a huge line of ordinary recipients ------------------------------------

// RECIPLINE_HOSTILE_HUGE_MB megabytes: 100 in the native build, less under
// the sanitizers and in the 32-bit Windows build, where the address space
// and the run time do not allow a hundred.
TEST_F(Hostile, HugeLineOfOrdinaryRecipients)
{
    const size_t cbWant = static_cast<size_t>(RECIPLINE_HOSTILE_HUGE_MB) << 20;
    std::string text, want;
    text.reserve(cbWant + 128);
    want.reserve(cbWant + cbWant / 16);
    char piece[128];
    size_t n = 0;
    for (; text.size() < cbWant; ++n) {
        std::snprintf(piece, sizeof piece, "Firstname%07zu Lastname <first.last%07zu@mail.example.org>, ", n, n);
        text += piece;
        // Formatting quotes the dotted local part.
        std::snprintf(piece, sizeof piece, "%sFirstname%07zu Lastname <\"first.last%07zu\"@mail.example.org>",
                      n ? ", " : "", n, n);
        want += piece;
    }

    IRecipList* list = nullptr;
    ASSERT_EQ(s_parser->Parse(text.c_str(), &list), S_OK);
    ASSERT_NE(list, nullptr);
    int32_t count = 0;
    ASSERT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(static_cast<size_t>(count), n);
    for (int32_t i : {0, count / 2, count - 1}) {
        IRecip* recip = nullptr;
        ASSERT_EQ(list->GetAt(i, &recip), S_OK);
        char sz[128];
        std::snprintf(sz, sizeof sz, "first.last%07d@mail.example.org", i);
        EXPECT_EQ(ReadProp(recip, PR_EMAIL_ADDRESS), std::string(sz));
        recip->Release();
    }
    text.clear();
    text.shrink_to_fit();
    std::string formatted;
    EXPECT_EQ(Format(list, 2, &formatted), S_OK);
    EXPECT_TRUE(formatted == want) << "formatted " << formatted.size() << " bytes, expected " << want.size();
    list->Release();
}

// ---- the known attacks -------------------------------------------------------

// What recipline makes of the shapes used against mail parsers: the
// recipients and the style-2 line a host would write back. The address
// property is what a host delivers to.
struct AttackRow {
    const char* name;
    std::string text;
    std::vector<Recipient> want;
    std::string style2;
};

const AttackRow kAttackRows[] = {
    // A second address after a separator that is not a comma is a syntax
    // error: it lands in the display name, the first address is the one.
    {"paren_between",
     "alice@example.org)<bob@example.org>",
     {{"(bob@example.org)", "SMTP", "alice@example.org"}},
     "\"(bob@example.org)\" <alice@example.org>"},
    {"comma_between",
     "alice@example.org,<bob@example.org>",
     {{kNone, "SMTP", "alice@example.org"}, {kNone, "SMTP", "bob@example.org"}},
     "alice@example.org, bob@example.org"},
    {"semicolon_between",
     "alice@example.org;<bob@example.org>",
     {{"(;bob@example.org)", "SMTP", "alice@example.org"}},
     "\"(;bob@example.org)\" <alice@example.org>"},
    {"colon_between",
     "alice@example.org:<bob@example.org>",
     {{"(:bob@example.org)", "SMTP", "alice@example.org"}},
     "\"(:bob@example.org)\" <alice@example.org>"},
    {"blank_between",
     "alice@example.org <bob@example.org>",
     {{"(bob@example.org)", "SMTP", "alice@example.org"}},
     "\"(bob@example.org)\" <alice@example.org>"},
    {"gt_between",
     "alice@example.org><bob@example.org>",
     {{"(bob@example.org)", "SMTP", "alice@example.org"}},
     "\"(bob@example.org)\" <alice@example.org>"},
    {"quote_between",
     "alice@example.org\"<bob@example.org>",
     {{"(bob@example.org)", "SMTP", "alice@example.org"}},
     "\"(bob@example.org)\" <alice@example.org>"},
    {"backslash_between",
     "alice@example.org\\<bob@example.org>",
     {{"\\<(bob@example.org)", "SMTP", "alice@example.org"}},
     "\"\\\\<(bob@example.org)\" <alice@example.org>"},
    // Two at-signs make a Notes address, not an Internet one: a host that
    // delivers by SMTP does not take either domain from it.
    {"two_at_signs",
     "a@malicious.org@important.com",
     {{kNone, "LNOTES", "a@malicious.org@important.com"}},
     "LNOTES:a@malicious.org@\"important.com\""},
    // The quoted local part is unquoted in the property; Format quotes it
    // again. A host must not paste the property into an SMTP command.
    {"quoted_local_part",
     "\"x@gmail.com x\"@internal.domain",
     {{kNone, "SMTP", "x@gmail.com x@internal.domain"}},
     "\"x@gmail.com x\"@internal.domain"},
    {"smtp_parameter_smuggling",
     "\"foo@host> ORCPT=admin@admin.com\"@test.com",
     {{kNone, "SMTP", "foo@host> ORCPT=admin@admin.com@test.com"}},
     "\"foo@host> ORCPT=admin@admin.com\"@test.com"},
    // Only the first angle address counts; the second is display text.
    {"two_angle_addresses",
     "Name <legit@host> <evil@host>",
     {{"Name(evil@host)", "SMTP", "legit@host"}},
     "\"Name(evil@host)\" <legit@host>"},
    // A line break followed by a header: the break is dropped and the
    // "header" becomes display text of the same recipient.
    {"crlf_header",
     "a@host\r\nBcc: evil@host",
     {{"(Bcc evil@host)", "SMTP", "a@host"}},
     "\"(Bcc evil@host)\" <a@host>"},
    {"lf_header", "a@host\nTo: evil@host", {{"(To evil@host)", "SMTP", "a@host"}}, "\"(To evil@host)\" <a@host>"},
    {"crlf_in_angle",
     "Name <a@host\r\nBcc: evil@host>",
     {{"Name(Bccevil@host)", "SMTP", "a@host"}},
     "\"Name(Bccevil@host)\" <a@host>"},
};

class HostileAttacks : public Hostile, public testing::WithParamInterface<AttackRow> {};

TEST_P(HostileAttacks, DeliverToTheDocumentedAddress)
{
    std::string style2;
    EXPECT_EQ(ParseChecked(GetParam().text, &style2), GetParam().want);
    EXPECT_EQ(style2, GetParam().style2);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileAttacks, testing::ValuesIn(kAttackRows),
                         [](const testing::TestParamInfo<AttackRow>& info) { return std::string(info.param.name); });

}  // namespace
