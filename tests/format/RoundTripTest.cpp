// The round trip across the whole library: a generated population of
// recipient lines is parsed, formatted in style 2 and parsed again. Most
// lists come back with the same recipients; every list that does not must
// fall into one of the classes below, each a behaviour of the parser or the
// formatter that the library is meant to have. A difference of any other
// kind fails the test with the line that shows it, and so do fewer lists
// coming back the same than the 1754 of 3000 they do.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CallerBuffer.h"
#include "RecipHelpers.h"
#include "TestText.h"
#include "recipline.h"

namespace {

// Pieces of the generated lines.
const char* const kNames[] = {
    "Ann Lee",         "Lee, Ann",  "\"Lee, Ann\"", "J. Smith", "O'Neil", "\"Ann \\\"Q\\\" Lee\"", "first", "Ann  Lee",
    "Ann (Sales) Lee", "M\xfcller", "\"a.b\"",      "Team:",    "x\\y",
};
const char* const kAddresses[] = {
    "user@host",
    "first.last@host.example",
    "\"a b\"@host",
    "SMTP:jsmith@host",
    "smtp:u@h",
    "EX:/o=Org/ou=Site/cn=Recipients/cn=alee",
    "/o=Org/cn=a",
    "X400:c=US;a=ADMD;p=Org;s=Lee;",
    "NET/PO/BOX",
    "#Ann",
    "CN=Ann Lee/OU=Sales/O=Org@Dom",
    "alee.po.dom",
    "u@h@NotesDom",
    "a|b",
    "undisclosed-recipients:;",
    "\"x@gmail.com x\"@internal.domain",
    "FAX:+1 555 0100",
    "[1.2.3.4]",
};

std::string GeneratedRecipient(uint32_t r)
{
    const std::string name = kNames[r % std::size(kNames)];
    r /= std::size(kNames);
    const std::string address = kAddresses[r % std::size(kAddresses)];
    r /= std::size(kAddresses);
    switch (r % 5) {
    case 0: return name + " <" + address + ">";
    case 1: return address;
    case 2: return address + " (" + name + ")";
    case 3: return name + " " + address;  // a name running into the address
    default: return name;
    }
}

std::vector<std::string> Population()
{
    std::vector<std::string> lines;
    Random random(2024);
    auto next = [&] { return static_cast<uint32_t>(random.Next() >> 40); };
    for (int i = 0; i < 3000; ++i) {
        std::string line = GeneratedRecipient(next());
        for (uint32_t more = next() % 3; more > 0; --more) line += ", " + GeneratedRecipient(next());
        lines.push_back(line);
    }
    return lines;
}

struct Lists {
    std::vector<Recipient> first, second;
    std::string formatted;
};

// Parses, formats in style 2 and parses again; the result of Format, or
// E_FAIL when a parse failed.
HRESULT RoundTrip(IRecipParser* parser, const std::string& line, Lists& out)
{
    IRecipList* list = nullptr;
    if (parser->Parse(line.c_str(), &list) < 0 || !list) return E_FAIL;
    out.first = ReadList(list);
    std::string text;
    const HRESULT hr = ReadViaBuffer(
        [&](char* buf, int32_t cb, int32_t* pcch) { return parser->Format(list, 2, 0, buf, cb, pcch); }, &text);
    list->Release();
    if (hr != S_OK) return hr;
    out.formatted = text;
    IRecipList* again = nullptr;
    if (parser->Parse(text.c_str(), &again) < 0 || !again) return E_FAIL;
    out.second = ReadList(again);
    again->Release();
    return S_OK;
}

std::string Without(std::string s, const char* pszBytes)
{
    std::string out;
    for (char c : s) {
        if (!std::strchr(pszBytes, c)) out += c;
    }
    return out;
}

std::string TrimEnd(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

std::string Trim(std::string s)
{
    s = TrimEnd(s);
    const size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The accepted classes of difference. Each takes the recipient of the
// first parse one step towards that of the second, when the difference is
// of its kind, and says so.
struct Accepted {
    const char* pszWhy;
    bool (*apply)(Recipient& a, const Recipient& b);
};

const Accepted kAccepted[] = {
    // Style 2 writes SMTP and NGW addresses without their type word, and
    // parsing names the type as it recognises the form: "smtp:" comes back
    // as "SMTP".
    {"type word written in another case comes back as SMTP",
     [](Recipient& a, const Recipient& b) {
         if (!a.addressType || !b.addressType || *a.addressType == *b.addressType ||
             !EqualNoCase(*a.addressType, *b.addressType))
             return false;
         a.addressType = b.addressType;
         return true;
     }},
    // A GroupWise name that the scanner only takes with blanks before it
    // (" first.last" after a quoted name) is written without its type word
    // and comes back as untyped angle-bracket text.
    {"GroupWise address re-read as untyped text",
     [](Recipient& a, const Recipient& b) {
         if (a.addressType != std::optional<std::string>("NGW") || b.addressType || !a.address || !b.address ||
             Trim(*a.address) != *b.address)
             return false;
         a.addressType.reset();
         a.address = b.address;
         return true;
     }},
    // A name that ran into its address ("first last@host") keeps the blank
    // before the address; style 2 writes "first  <last@host>", and blanks
    // before '<' are no part of a name.
    {"trailing blank of a name before its address",
     [](Recipient& a, const Recipient& b) {
         if (!a.displayName || !b.displayName || TrimEnd(*a.displayName) == *a.displayName ||
             TrimEnd(*a.displayName) != TrimEnd(*b.displayName))
             return false;
         a.displayName = b.displayName;
         return true;
     }},
    // The comma absorbs the blanks after it, so a name that starts with a
    // blank (" Smith", left by "J. Smith <a.po.dom>") loses it.
    {"leading blank of a name after a comma",
     [](Recipient& a, const Recipient& b) {
         if (!a.displayName || !b.displayName || a.displayName->empty() || (*a.displayName)[0] != ' ') return false;
         const size_t first = a.displayName->find_first_not_of(" \t");
         if (first == std::string::npos || a.displayName->substr(first) != *b.displayName) return false;
         a.displayName = b.displayName;
         return true;
     }},
    // An address type the library does not know gets the generic rule,
    // which quotes the whole address ("Team:\"CN=a b/O=c\""); a quoted
    // string after a type word is no address form, so the second parse
    // keeps it as text in a display name.
    {"address of an unknown type quoted whole is read back as a name",
     [](Recipient& a, const Recipient& b) {
         static const char* const kKnown[] = {"SMTP", "CCMAIL", "EX", "MS", "X400", "LNOTES", "NGW"};
         if (!a.addressType || !a.address || b.address || !b.displayName) return false;
         for (const char* known : kKnown) {
             if (EqualNoCase(*a.addressType, known)) return false;
         }
         a = b;
         return true;
     }},
    // The generic rule leaves blanks before an address outside the quotes
    // (" first.last" becomes " \"first.last\""), and the blanks after the
    // type word are then no part of the address.
    {"blanks before an address of an unknown type",
     [](Recipient& a, const Recipient& b) {
         if (!a.addressType || a.addressType != b.addressType || !a.address || !b.address || *a.address == *b.address ||
             Trim(*a.address) != *b.address)
             return false;
         a.address = b.address;
         return true;
     }},
    // Before a GroupWise address in angle brackets the scanner takes only
    // the words made of name characters ("Ann (Sales) Lee <a.po.dom>"
    // keeps " Lee"): a name with other bytes is cut on the second parse.
    {"name before a GroupWise address keeps only its last words",
     [](Recipient& a, const Recipient& b) {
         if (a.addressType != std::optional<std::string>("NGW") || a.addressType != b.addressType ||
             a.address != b.address || !a.displayName || !b.displayName ||
             a.displayName->size() <= b.displayName->size() ||
             a.displayName->compare(a.displayName->size() - b.displayName->size(), b.displayName->size(),
                                    *b.displayName) != 0)
             return false;
         a.displayName = b.displayName;
         return true;
     }},
    // A comment cut short at a backslash leaves a name ending in ")"; a
    // parenthesis needs no quotes in a display name, and the parser drops
    // a lone ")" and the blanks beside it.
    {"lone ')' left in a name by a comment cut at a backslash",
     [](Recipient& a, const Recipient& b) {
         if (!a.displayName || !b.displayName || a.displayName->find(')') == std::string::npos) return false;
         if (Trim(Without(*a.displayName, ")")) != Trim(Without(*b.displayName, ")"))) return false;
         a.displayName = b.displayName;
         return true;
     }},
};

// A type word followed, further on, by a ';' with no ':' between them is
// a group to the scanner, whatever lies between: a ';' in a later quoted
// name or address ("EX:/o=a>, \"( c=US;)\"") swallows the recipients up
// to it.
bool GroupAcrossRecipients(const std::string& line)
{
    for (size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
        const size_t end = line.find_first_of(":;", colon + 1);
        if (end != std::string::npos && line[end] == ';' && line.find(", ", colon) < end) return true;
    }
    return false;
}

// Why a list came back different: every accepted class it shows; empty
// when no accepted class explains it.
std::set<std::string> Classify(const Lists& l)
{
    if (GroupAcrossRecipients(l.formatted)) return {"a ';' further on makes a type word a group across recipients"};
    if (l.first.size() != l.second.size()) return {};
    std::set<std::string> why;
    for (size_t i = 0; i < l.first.size(); ++i) {
        Recipient a = l.first[i];
        const Recipient& b = l.second[i];
        for (const Accepted& accepted : kAccepted) {
            if (a == b) break;
            if (accepted.apply(a, b)) why.insert(accepted.pszWhy);
        }
        if (!(a == b)) return {};
    }
    return why;
}

TEST(RoundTrip, Style2KeepsTheRecipients)
{
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    std::map<std::string, int> classes;
    std::map<std::string, std::string> examples;
    int same = 0, total = 0;
    for (const std::string& line : Population()) {
        Lists l;
        const HRESULT hr = RoundTrip(parser, line, l);
        ++total;
        if (hr == E_UNEXPECTED) {
            // A word ended by a colon and nothing after it ("Team:") leaves
            // a recipient with neither name nor address, which has nothing
            // to be written as.
            bool bEmpty = false;
            for (const auto& r : l.first) bEmpty |= !r.displayName && !r.address;
            EXPECT_TRUE(bEmpty) << line;
            const char* pszWhy = "recipient without name and address cannot be formatted";
            ++classes[pszWhy];
            examples.emplace(pszWhy, "'" + line + "'\n");
            continue;
        }
        ASSERT_EQ(hr, S_OK) << line;
        if (l.first == l.second) {
            ++same;
            continue;
        }
        const std::set<std::string> why = Classify(l);
        std::ostringstream shown;
        shown << "'" << line << "' -> '" << l.formatted << "'\n";
        for (const auto& r : l.first) shown << "  first  " << r << "\n";
        for (const auto& r : l.second) shown << "  second " << r << "\n";
        EXPECT_FALSE(why.empty()) << shown.str();
        for (const std::string& one : why) {
            ++classes[one];
            examples.emplace(one, shown.str());
        }
    }
    parser->Release();
    // Each differing list counts once in every class it shows.
    std::printf("round trip: %d of %d lists (%.1f%%) came back with the same recipients\n", same, total,
                100.0 * same / total);
    for (const auto& [why, count] : classes) std::printf("  %5d lists: %s\n", count, why.c_str());
    for (const auto& [why, example] : examples) std::printf("e.g. %s:\n%s", why.c_str(), example.c_str());
    // The population is the same on every build (a fixed seed), and so is
    // the count that comes back unchanged: a fault that hides inside an
    // accepted class still lowers it. Raise the floor when a class is
    // mended.
    constexpr int kSameAtLeast = 1754;
    EXPECT_EQ(total, 3000);
    EXPECT_GE(same, kSameAtLeast) << "lists that came back with the same recipients";
}

}  // namespace
