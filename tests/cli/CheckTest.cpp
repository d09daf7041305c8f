// CheckTest.cpp: the pieces of `recipline check` and of the output forms
// that need no library: each rule of the check on recipients as the
// library gives them, look-alikes that must pass, the punycode decoder,
// terminal widths, and CSV, TSV and --unique's comparison.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Check.h"
#include "CheckScripts.h"
#include "CheckTables.h"
#include "DisplayWidth.h"
#include "LenientWords.h"
#include "OutputForms.h"
#include "ParseErrors.h"
#include "Utf8.h"

namespace {

struct RuleCase {
    const char* pszLine;                    // the line as given
    std::vector<Recipient> recipients;      // what the library made of it
    std::vector<std::string> syntaxErrors;  // its PARSE ERROR texts
    std::vector<std::string> wantReasons;   // in order; empty: nothing flagged
};

std::vector<std::string> Reasons(const RuleCase& c)
{
    std::vector<std::string> reasons;
    for (const CheckFinding& f : CheckRecipients(c.recipients, c.pszLine, c.syntaxErrors)) reasons.push_back(f.reason);
    return reasons;
}

TEST(Check, EachRuleFiresAndLookAlikesPass)
{
    const RuleCase cases[] = {
        {"\"bob@bank.com\" <evil@x.com>", {{"bob@bank.com", "SMTP", "evil@x.com"}}, {}, {"name-address"}},
        // The name repeating the recipient's own address, in another case.
        {"\"Bob@Bank.com\" <bob@bank.com>", {{"Bob@Bank.com", "SMTP", "bob@bank.com"}}, {}, {}},
        {"bob@bank.com <evil@x.com>", {{"(evil@x.com)", "SMTP", "bob@bank.com"}}, {"evil@x.com"}, {"extra-address"}},
        // The recipient's own address written twice, as mailing lists do.
        {"a@x.org <a@x.org>", {{"(a@x.org)", "SMTP", "a@x.org"}}, {"a@x.org"}, {}},
        // The same recipient when the error text is not known.
        {"bob@bank.com <evil@x.com>", {{"(evil@x.com)", "SMTP", "bob@bank.com"}}, {}, {"name-address"}},
        {"\"a@bank.com\"@evil.com", {{std::nullopt, "SMTP", "a@bank.com@evil.com"}}, {}, {"quoted-local-part"}},
        {"\"a<b>\"@x", {{std::nullopt, "SMTP", "a<b>@x"}}, {}, {"quoted-local-part"}},
        {"\"a\\\"b@c\"@x", {{std::nullopt, "SMTP", "a\"b@c@x"}}, {}, {"quoted-local-part"}},
        {"a@b@c", {{std::nullopt, "LNOTES", "a@b@c"}}, {}, {"several-at"}},
        {"alice@x.org(<bob@y.org>", {{std::nullopt, "SMTP", "alice@x.org"}}, {}, {"dropped-address"}},
        {"x <@route:a@b>", {{"x", "route", "a@b"}}, {}, {}},
        {"=?utf-8?b?YUBi?=@evil.com", {{std::nullopt, "SMTP", "=?utf-8?b?YUBi?=@evil.com"}}, {}, {"encoded-address"}},
        {"\"first.last\"@x", {{std::nullopt, "SMTP", "first.last@x"}}, {}, {}},
        {"Ann\xE2\x80\xAE <a@x>", {{"Ann\xE2\x80\xAE", "SMTP", "a@x"}}, {}, {"invisible"}},
        {"a\xE2\x80\x8B@x", {{std::nullopt, "SMTP", "a\xE2\x80\x8B@x"}}, {}, {"invisible"}},
        {"\xEF\xBB\xBFx@y", {{std::nullopt, "SMTP", "\xEF\xBB\xBFx@y"}}, {}, {"invisible"}},
        // Cyrillic а (U+0430) in a Latin word, in the name and in the domain.
        {"p\xD0\xB0ypal <p@x>", {{"p\xD0\xB0ypal", "SMTP", "p@x"}}, {}, {"mixed-script"}},
        {"a@p\xD0\xB0ypal.com", {{std::nullopt, "SMTP", "a@p\xD0\xB0ypal.com"}}, {}, {"mixed-script"}},
        // Greek ο (U+03BF) among Latin letters.
        {"g\xCE\xBFogle <g@x>", {{"g\xCE\xBFogle", "SMTP", "g@x"}}, {}, {"mixed-script"}},
        {"a@xn--pypal-4ve.com", {{std::nullopt, "SMTP", "a@xn--pypal-4ve.com"}}, {}, {"punycode-mixed-script"}},
        // Look-alikes that are ordinary: a Cyrillic name alone, a Greek
        // one, Latin with accents, a Latin and a Cyrillic word side by
        // side, Japanese, one-script punycode, a comment with the own address.
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD <ivan@x.ru>",
         {{"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "SMTP", "ivan@x.ru"}},
         {},
         {}},
        {"\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82 <n@x.gr>",
         {{"\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82", "SMTP", "n@x.gr"}},
         {},
         {}},
        {"J\xC3\xBCrgen M\xC3\xBCller <jm@x>", {{"J\xC3\xBCrgen M\xC3\xBCller", "SMTP", "jm@x"}}, {}, {}},
        {"Ivan \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD <i@x>",
         {{"Ivan \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "SMTP", "i@x"}},
         {},
         {}},
        {"\xE5\xB1\xB1\xE7\x94\xB0\xE3\x81\x95\xE3\x82\x93 <y@x.jp>",
         {{"\xE5\xB1\xB1\xE7\x94\xB0\xE3\x81\x95\xE3\x82\x93", "SMTP", "y@x.jp"}},
         {},
         {}},
        {"a@xn--bcher-kva.de", {{std::nullopt, "SMTP", "a@xn--bcher-kva.de"}}, {}, {}},
        {"a@b (a@b)", {{"a@b", "SMTP", "a@b"}}, {}, {}},
        {"Ann Lee <ann@x.com>, bob@y.org",
         {{"Ann Lee", "SMTP", "ann@x.com"}, {std::nullopt, "SMTP", "bob@y.org"}},
         {},
         {}},
        // A group is one recipient to the library; its members count one by one.
        {"team: a@x, b@y;", {{std::nullopt, "SMTP", "team: a@x, b@y;"}}, {}, {}},
        {"team: a@x, b@y@z;", {{std::nullopt, "SMTP", "team: a@x, b@y@z;"}}, {}, {"several-at"}},
        {"Mr. Smith <s@host.>", {{"Mr Smith", "SMTP", "s@host."}}, {}, {}},
    };
    for (const RuleCase& c : cases) EXPECT_EQ(Reasons(c), c.wantReasons) << c.pszLine;
}

TEST(Check, FindingsNameTheirRecipientAndEvidence)
{
    std::vector<Recipient> recipients = {{"Ann", "SMTP", "ann@x"}, {"\"bob@bank.com\" x", "SMTP", "e@x"}};
    std::vector<CheckFinding> findings = CheckRecipients(recipients, "", {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].recipient, 1u);
    EXPECT_EQ(findings[0].evidence, "bob@bank.com");
    // Each rule once per recipient and evidence, however often the text repeats.
    recipients = {{"a@b a@b", "SMTP", "c@d"}};
    EXPECT_EQ(CheckRecipients(recipients, "", {}).size(), 1u);
}

// The names' encoded words were decoded; one left did not decode.
TEST(Check, AnUndecodedWordIsAFindingAndIsReadLeniently)
{
    const std::vector<Recipient> recipients = {{"=?utf-8?Q?bob=40bank.com=FF?=", "SMTP", "evil@x.com"}};
    std::vector<std::string> reasons;
    for (const CheckFinding& f : CheckRecipients(recipients, "", {}, true)) reasons.push_back(f.evidence);
    EXPECT_EQ(reasons, (std::vector<std::string>{"=?utf-8?Q?bob=40bank.com=FF?= (read leniently: bob@bank.com)",
                                                 "bob@bank.com"}));
    // Not decoded at all (--raw): the words are as written, no finding.
    EXPECT_TRUE(CheckRecipients(recipients, "", {}, false).empty());
}

TEST(LenientWords, ReadPastWhatTheStrictDecoderRefuses)
{
    const struct {
        const char* pszText;
        const char* pszLeniently;
    } cases[] = {
        {"=?utf-8?B?Ym9iQGJhbmsuY29t=?=", "bob@bank.com"},
        {"=?UTF-8?b?Ym9i=QGJh?=", "bob@ba"},
        {"=?utf-8?Q?a=3Db=?=", "a=b"},
        {"=?utf-8?Q?a=ZZ_b?=", "aZZ b"},
        {"=?utf-8?Q?caf=C3=A9=FF?=", "caf\xC3\xA9"},
        {"=?utf-7?Q?bob+AEA-bank.com?=", "bob@bank.com"},
        {"=?utf-7?Q?a+-b?=", "a+b"},
        {"=?utf-16?B?/v8AYgBA?=", "b@"},
        {"=?UTF-16LE?B?YgBAAA==?=", "b@"},
        {"=?utf-16be?B?2D3eAA==?=", "\xF0\x9F\x98\x80"},
        {"=?iso-8859-1?Q?J=FCrgen?=", "J\xC3\xBCrgen"},
        {"=?koi8-r?Q?a=C1b?=", "ab"},
        // Words parted by blanks join; other text stays.
        {"x =?utf-8?Q?a?= =?utf-8?Q?b?= y", "x ab y"},
        // A Q escape or a character split between words of one charset.
        {"=?utf-8?Q?=C?= =?UTF-8?q?3=A9?=", "\xC3\xA9"},
        {"=?utf-8?B?w6k=?= =?utf-8?Q?=C3?= =?utf-8?Q?=A9?=", "\xC3\xA9\xC3\xA9"},
        // A base64 quantum split between words; padding ends one.
        {"=?x-none?B?Ym9zc?= =?x-none?B?0BiYW5rLmNvbQ==?=", "boss@bank.com"},
        {"=?utf-8?B?QQ==?= =?utf-8?B?Qg?=", "AB"},
        {"=?utf-8?Q?a b?=", "=?utf-8?Q?a b?="},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadWordsLeniently(c.pszText, nullptr), c.pszLeniently) << c.pszText;
}

// The Windows build's compiled-in data against the ICU it was made from,
// character by character (the Linux build has both).
TEST(CheckTables, AgreeWithIcu)
{
#ifdef _WIN32
    GTEST_SKIP() << "no ICU in the Windows build";
#else
    if (ScriptDataName() != std::string("ICU ") + CheckTablesIcuVersion()) {
        GTEST_SKIP() << "the table is from ICU " << CheckTablesIcuVersion() << ", the build has " << ScriptDataName()
                     << ": run check/make_check_tables.py";
    }
    size_t differences = 0;
    for (char32_t c = 0; c < 0x110000 && differences < 10; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const CharacterTraits icu = CharacterTraitsOf(c), table = TableCharacterTraits(c);
        std::string text, skeleton;
        AppendUtf8(&text, c);
        const char* pszTable = TableAsciiSkeleton(c);
        const bool icuAscii = AsciiSkeleton(text, &skeleton) && (skeleton != text);
        const bool same = icu.invisible == table.invisible && icu.virama == table.virama &&
                          icu.joining == table.joining && icu.withoutSpaces == table.withoutSpaces &&
                          icuAscii == (pszTable != nullptr) && (!pszTable || skeleton == pszTable);
        if (!same) ++differences;
        EXPECT_TRUE(same) << CodePointName(c);
    }
    // The restriction level from the table's Script_Extensions against the
    // spoof checker: each character alone, after a Latin, before a Han and
    // after a Cyrillic letter, and between Hiragana and Latin.
    for (char32_t c = 0x80; c < 0xE01F0 && differences < 10; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0x40000 && c < 0xE0000)) continue;
        std::string text;
        AppendUtf8(&text, c);
        for (const std::string& word :
             {text, "a" + text, text + "\xE7\x94\xB0", "\xD0\xB0" + text, "\xE3\x81\x82" + text + "a"}) {
            std::string icuScripts, tableScripts;
            const bool icu = WordMixesScripts(word, &icuScripts);
            const bool table = TableWordMixesScripts(word, &tableScripts);
            if (icu != table || icuScripts != tableScripts) ++differences;
            EXPECT_EQ(icu, table) << CodePointName(c) << " in " << word;
            EXPECT_EQ(icuScripts, tableScripts) << CodePointName(c) << " in " << word;
        }
    }
#endif
}

// The check's Unicode data (ICU's spoof checker and normaliser, made on
// first use, or the compiled-in table) is shared by every thread: several
// checking at once, from the first call on, find what one finds alone.
TEST(Check, ThreadsCheckAtOnceAsOneAlone)
{
    const std::vector<Recipient> recipients = {
        {"p\xD0\xB0ypal bob\xEF\xBC\xA0"
         "bank.com",
         "SMTP", "a@\xD1\x80\xD0\xB0\xD1\x83\xD1\x80\xD0\xB0\xD3\x8F.com"},
        {"=?utf-7?Q?bob+AEA-bank.com?=", "SMTP", "e@x"},
        {"\xE0\xB7\x81\xE0\xB7\x8A\xE2\x80\x8D\xE0\xB6\xBB Ann\xE2\x80\x8BLee", "SMTP", "a@x"}};
    std::vector<std::vector<std::string>> results(6);
    std::vector<std::thread> threads;
    for (std::vector<std::string>& result : results) {
        threads.emplace_back([&recipients, &result]() {
            for (int round = 0; round < 50; ++round) {
                result.clear();
                for (const CheckFinding& f : CheckRecipients(recipients, "", {}, true))
                    result.push_back(f.reason + " " + f.evidence);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    std::vector<std::string> alone;
    for (const CheckFinding& f : CheckRecipients(recipients, "", {}, true))
        alone.push_back(f.reason + " " + f.evidence);
    EXPECT_GE(alone.size(), 5u);
    for (const std::vector<std::string>& result : results) EXPECT_EQ(result, alone);
}

TEST(Check, SyntaxErrorTextsComeFromTheLibrarysLines)
{
    EXPECT_EQ(SyntaxErrorTexts("\nPARSE ERROR: \"c@d\"\n.\nPARSE ERROR: \"e f\"\r\n"),
              (std::vector<std::string>{"c@d", "e f"}));
    EXPECT_TRUE(SyntaxErrorTexts(".").empty());
}

TEST(Check, InvisibleCharactersAreShownByName)
{
    EXPECT_EQ(ShowInvisible("Ann\xE2\x80\xAE <a\xEF\xBB\xBF@x> \xFF"), "Ann<U+202E> <a<U+FEFF>@x> \xFF");
}

TEST(CheckScripts, TheSmallerCheckSeesLatinGreekAndCyrillic)
{
    std::string scripts;
    EXPECT_TRUE(WordMixesLatinGreekCyrillic("p\xD0\xB0ypal", &scripts));
    EXPECT_EQ(scripts, "Latin+Cyrillic");
    EXPECT_TRUE(
        WordMixesLatinGreekCyrillic("\xCE\xB1"
                                    "b",
                                    &scripts));
    EXPECT_EQ(scripts, "Greek+Latin");
    for (const char* psz : {"paypal", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "J\xC3\xBCrgen", "2\xCE\xB1",
                            "\xFF"
                            "a\xD0\xB0"}) {
        EXPECT_FALSE(WordMixesLatinGreekCyrillic(psz, &scripts)) << psz;
    }
    // The build's own check flags at least what the smaller one does.
    EXPECT_TRUE(WordMixesScripts("p\xD0\xB0ypal", &scripts));
    EXPECT_FALSE(WordMixesScripts("\xE5\xB1\xB1\xE7\x94\xB0\xE3\x81\x95\xE3\x82\x93", &scripts));
}

TEST(CheckScripts, PunycodeDecodesRfc3492AndRefusesFaults)
{
    std::string utf8;
    ASSERT_TRUE(DecodePunycode("ihqwcrb4cv8a8dqg056pqjye", &utf8));
    EXPECT_EQ(
        utf8,
        "\xE4\xBB\x96\xE4\xBB\xAC\xE4\xB8\xBA\xE4\xBB\x80\xE4\xB9\x88\xE4\xB8\x8D\xE8\xAF\xB4\xE4\xB8\xAD\xE6\x96\x87");
    ASSERT_TRUE(DecodePunycode("bcher-kva", &utf8));
    EXPECT_EQ(utf8,
              "b\xC3\xBC"
              "cher");
    ASSERT_TRUE(DecodePunycode("pypal-4ve", &utf8));
    EXPECT_EQ(utf8, "p\xD0\xB0ypal");
    for (const char* psz : {"a-", "9999999999", "bcher-kv!", "abc-\xC3\xA9"}) {
        EXPECT_FALSE(DecodePunycode(psz, &utf8) && utf8 != "a") << psz;
    }
    ASSERT_TRUE(PunycodeLabelToUnicode("xn--pypal-4ve", &utf8));
    EXPECT_EQ(utf8, "p\xD0\xB0ypal");
    EXPECT_FALSE(PunycodeLabelToUnicode("paypal", &utf8));
}

TEST(DisplayWidth, CountsCellsAsATerminalShowsThem)
{
    EXPECT_EQ(TerminalWidth("Ann"), 3u);
    EXPECT_EQ(TerminalWidth("J\xC3\xBCrgen"), 6u);                         // ü precomposed
    EXPECT_EQ(TerminalWidth("Ju\xCC\x88rgen"), 6u);                        // u and a combining diaeresis
    EXPECT_EQ(TerminalWidth("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), 6u);  // 日本語
    EXPECT_EQ(TerminalWidth("\xEF\xBC\xA1"), 2u);                          // fullwidth A
    EXPECT_EQ(TerminalWidth("\xF0\x9F\x98\x80"), 2u);                      // an emoji
    EXPECT_EQ(TerminalWidth("a\xE2\x80\x8B"
                            "b"),
              2u);                                 // a zero-width space
    EXPECT_EQ(TerminalWidth("\xFF\xFE"), 2u);      // bytes that are not UTF-8
    EXPECT_EQ(TerminalWidth("\xED\x9E\xA3"), 2u);  // the last Hangul syllable
}

TEST(OutputForms, CsvAsRfc4180AndTsvWithEscapes)
{
    EXPECT_EQ(CsvRecord({"a", std::nullopt, std::string(), "Smith, John", "say \"hi\"", "two\r\nlines", " x"}),
              "a,,\"\",\"Smith, John\",\"say \"\"hi\"\"\",\"two\r\nlines\",\" x\"\r\n");
    EXPECT_EQ(TsvRecord({"a\tb", std::nullopt, "c\\d\ne"}), "a\\tb\t\tc\\\\d\\ne\n");
    OutputForm form;
    EXPECT_TRUE(ReadOutputForm("addresses", &form));
    EXPECT_EQ(form, OutputForm::Addresses);
    EXPECT_FALSE(ReadOutputForm("JSON", &form));
}

TEST(OutputForms, UniqueComparesTheDomainWithoutCase)
{
    UniqueAddresses seen;
    EXPECT_TRUE(seen.First("Ann@Example.COM"));
    EXPECT_FALSE(seen.First("Ann@example.com"));
    EXPECT_TRUE(seen.First("ann@example.com"));  // the local part keeps its case
    EXPECT_TRUE(seen.First("a@b@C"));
    EXPECT_FALSE(seen.First("a@b@c"));
    EXPECT_TRUE(seen.First("EX:/o=Org"));
    EXPECT_FALSE(seen.First("EX:/o=Org"));
}

}  // namespace
