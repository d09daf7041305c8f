// CanonicalAddressTest.cpp: the keys of addresses (case, IDNA, NFC, the
// domains IDNA refuses, the address types), the parts of a mail address,
// and the ASCII short way against the full one, on each build's Unicode
// services.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CanonicalAddress.h"
#include "UnicodeForms.h"

namespace {

struct KeyCase {
    const char* pszAddress;
    std::optional<std::string> type;
    bool caseSensitive;
    const char* pszKey;
};

TEST(CanonicalAddress, KeysOfEachSpelling)
{
    const KeyCase cases[] = {
        // The four spellings of two addresses.
        {"a@Bücher.example", "SMTP", false, "a@xn--bcher-kva.example"},
        {"a@xn--bcher-kva.example", "SMTP", false, "a@xn--bcher-kva.example"},
        {"a@XN--BCHER-KVA.example", "SMTP", false, "a@xn--bcher-kva.example"},
        {"A@x.org", "SMTP", false, "a@x.org"},
        {"a@X.ORG", "SMTP", false, "a@x.org"},
        // The local part's case kept on request; the domain's never.
        {"A@X.ORG", "SMTP", true, "A@x.org"},
        // No type is Internet mail; the type word in any case.
        {"Ann@X.org", std::nullopt, false, "ann@x.org"},
        {"Ann@X.org", "smtp", false, "ann@x.org"},
        // NFC: a decomposed ü (u and U+0308) in the domain and the local part.
        {"Jürgen@bu\xCC\x88"
         "cher.example",
         "SMTP", true, "Jürgen@xn--bcher-kva.example"},
        {"Ju\xCC\x88rgen@x.org", "SMTP", true, "Jürgen@x.org"},
        {"JÜRGEN@x.org", "SMTP", false, "jürgen@x.org"},
        {"JU\xCC\x88RGEN@x.org", "SMTP", false, "jürgen@x.org"},
        // UTS #46 maps: the fullwidth letters and the ideographic full stop.
        {"a@ＡＢ.example", "SMTP", false, "a@ab.example"},
        {"a@bücher。example", "SMTP", false, "a@xn--bcher-kva.example"},
        // A quoted local part: split at the last @ outside the quotes.
        {"\"a@b\"@X.org", "SMTP", false, "\"a@b\"@x.org"},
        {"a@b@X.org", "SMTP", false, "a@b@x.org"},
        // No @: a local name alone; an @ at the end: an empty domain.
        {"Postmaster", "SMTP", false, "postmaster"},
        {"\"A@B\"", "SMTP", false, "\"a@b\""},
        {"Bob@", "SMTP", false, "bob@"},
        // A domain literal is not IDNA's.
        {"a@[IPv6:2001:DB8::1]", "SMTP", false, "a@[ipv6:2001:db8::1]"},
        // Domains UTS #46 refuses keep their spelling, lower-cased and in
        // NFC: an empty label, a punycode label that does not decode, a
        // label of 64 letters.
        {"a@Bücher..example", "SMTP", false, "a@bücher..example"},
        {"a@XN--ZZZZ-.example", "SMTP", false, "a@xn--zzzz-.example"},
        {"a@üAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.x", "SMTP", false,
         "a@üaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.x"},
        // Text that is not UTF-8: its ASCII letters folded, its bytes kept.
        {"A\xFF@B\xFE.ORG", "SMTP", false, "a\xFF@b\xFE.org"},
        // Exchange names without regard to case; other types as they came
        // (in NFC).
        {"/O=Org/OU=Admin/CN=Recipients/CN=Bob", "EX", false, "/o=org/ou=admin/cn=recipients/cn=bob"},
        {"/o=Org/cn=JÜRGEN", "ex", false, "/o=org/cn=jürgen"},
        {"c=US;a= ;p=Org;s=Bob;", "X400", false, "c=US;a= ;p=Org;s=Bob;"},
        {"Bob@X.ORG", "X400", false, "Bob@X.ORG"},
        {"NET/PO/Bo\xCC\x88"
         "B",
         "MS", false, "NET/PO/BöB"},
    };
    for (const KeyCase& c : cases) {
        CanonicalOptions options;
        options.caseSensitiveLocalPart = c.caseSensitive;
        EXPECT_EQ(CanonicalAddress(c.pszAddress, c.type, options), c.pszKey) << c.pszAddress;
    }
}

// Where the builds differ: ICU folds, Windows lower-cases; ICU refuses a
// joiner where none may be (IDNA2008), Wine's IDNA2003 drops it.
TEST(CanonicalAddress, WhereTheBuildsDiffer)
{
    const std::string joiner = "a@B\xE2\x80\x8Dü.example";
#if defined(_WIN32)
    EXPECT_EQ(CanonicalLocalPart("ΣΣς"), "σσς");  // ΣΣς
    std::string ascii;
    const std::string system = DomainToAscii(joiner.substr(2), &ascii) ? "a@" + ascii : "a@b\xE2\x80\x8Dü.example";
    EXPECT_EQ(CanonicalAddress(joiner), system);
#else
    EXPECT_EQ(CanonicalAddress(joiner), "a@b\xE2\x80\x8Dü.example");
    EXPECT_EQ(CanonicalLocalPart("ΣΣς"), "σσσ");
    // The iota subscript folds in a composed letter as in a decomposed one.
    EXPECT_EQ(CanonicalLocalPart("ᾳ"), CanonicalLocalPart("α\xCD\x85"));
#endif
}

TEST(CanonicalAddress, PartsAsMailSplitsThem)
{
    struct {
        const char* pszAddress;
        const char* pszLocal;
        std::optional<std::string> domain;
    } cases[] = {
        {"a@x.org", "a", "x.org"},
        {"a@b@x.org", "a@b", "x.org"},
        {"\"a@b\"@x.org", "\"a@b\"", "x.org"},
        {"\"a\\\"@b\"@x.org", "\"a\\\"@b\"", "x.org"},
        {"\"a@b\"", "\"a@b\"", std::nullopt},
        {"bob", "bob", std::nullopt},
        {"bob@", "bob", ""},
        {"@x.org", "", "x.org"},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const AddressParts parts = SplitAddress(c.pszAddress);
        EXPECT_EQ(parts.localPart, c.pszLocal) << c.pszAddress;
        EXPECT_EQ(parts.domain, c.domain) << c.pszAddress;
    }
}

// ASCII takes the short way (its letters in lower case): the full way
// gives the same, input by input.
TEST(CanonicalAddress, AsciiShortWayIsTheFullWay)
{
    const char* const domains[] = {
        "X.ORG",       "x.org",  "xn--bcher-kva.example", "XN--BCHER-KVA.Example", "xn--zzzz-.example",
        "a..b",        "-a-.b",  "ab--cd.example",        "under_score.example",   "x.org.",
        "A!B.example", "1.2.3.4"};
    for (const char* pszDomain : domains) {
        std::string ascii;
        const std::string full = DomainToAscii(pszDomain, &ascii) ? ascii : FoldedText(NfcText(pszDomain));
        std::string lower;
        for (char c : full) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        EXPECT_EQ(CanonicalDomain(pszDomain), lower) << pszDomain;
    }
    const char* const locals[] = {"Ann", "ann", "A.B+tag", "O'Neil", "\"A B\"", "ZZ_top-9"};
    for (const char* pszLocal : locals) {
        EXPECT_EQ(CanonicalLocalPart(pszLocal), FoldedText(pszLocal)) << pszLocal;
        CanonicalOptions keep;
        keep.caseSensitiveLocalPart = true;
        EXPECT_EQ(CanonicalLocalPart(pszLocal, keep), NfcText(pszLocal)) << pszLocal;
    }
}

TEST(UnicodeForms, LabelsToUnicode)
{
    std::string unicode;
    ASSERT_TRUE(LabelToUnicode("xn--bcher-kva", &unicode));
    EXPECT_EQ(unicode, "bücher");
    ASSERT_TRUE(LabelToUnicode("XN--BCHER-KVA", &unicode));
    EXPECT_EQ(unicode, "bücher");
    // Punycode no encoder writes (zzzz is itself), and what is no label.
    EXPECT_FALSE(LabelToUnicode("xn--zzzz-", &unicode));
    EXPECT_FALSE(LabelToUnicode("xn--bcher-kva.example", &unicode));
    EXPECT_FALSE(LabelToUnicode("bücher", &unicode));
    EXPECT_FALSE(LabelToUnicode("", &unicode));
}

// One IDNA object serves every thread at once (TSan watches it).
TEST(CanonicalAddress, FromManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 500; ++i) {
                wrong[t] += CanonicalAddress("JÜRGEN@Bücher.example") != "jürgen@xn--bcher-kva.example";
                std::string unicode;
                wrong[t] += !LabelToUnicode("xn--bcher-kva", &unicode);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
}

}  // namespace
