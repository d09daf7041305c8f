// IRecipParser::Parse as a host calls it: argument tests, the list handed
// out, and allocation failure at every point, flex's and bison's included.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "FailingAlloc.h"
#include "RecipHelpers.h"
#include "TestText.h"
#include "recipline.h"

namespace {

struct Parser {
    IRecipParser* p = nullptr;
    Parser() { EXPECT_EQ(CreateIRecipParser(&p), S_OK); }
    ~Parser() { p->Release(); }
};

IRecipList* const kUntouched = reinterpret_cast<IRecipList*>(0x1234);

TEST(ParseInterface, NullArgumentsAreRefusedAndNothingIsWritten)
{
    Parser parser;
    IRecipList* list = kUntouched;
    EXPECT_EQ(parser.p->Parse(nullptr, &list), E_INVALIDARG);
    EXPECT_EQ(list, kUntouched);
    EXPECT_EQ(parser.p->Parse("a@b", nullptr), E_INVALIDARG);
}

TEST(ParseInterface, EmptyTextGivesANewEmptyList)
{
    Parser parser;
    IRecipList* list = nullptr;
    ASSERT_EQ(parser.p->Parse("", &list), S_OK);
    ASSERT_NE(list, nullptr);
    int32_t n = -1;
    EXPECT_EQ(list->GetCount(&n), S_OK);
    EXPECT_EQ(n, 0);
    list->Release();
}

TEST(ParseInterface, TypicalLineGivesTwoRecipientsInOrder)
{
    Parser parser;
    IRecipList* list = nullptr;
    ASSERT_EQ(parser.p->Parse("John Smith <jsmith@host>, bob@host", &list), S_OK);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ReadList(list),
              (std::vector<Recipient>{{"John Smith", "SMTP", "jsmith@host"}, {std::nullopt, "SMTP", "bob@host"}}));
    list->Release();
}

TEST(ParseInterface, TheListHandedOutIsAnOrdinaryList)
{
    Parser parser;
    IRecipList* list = nullptr;
    ASSERT_EQ(parser.p->Parse("a@b, c@d", &list), S_OK);
    EXPECT_EQ(list->RemoveAt(0, nullptr), S_OK);
    EXPECT_EQ(ReadList(list), (std::vector<Recipient>{{std::nullopt, "SMTP", "c@d"}}));
    // and the parser can go first
    list->Release();
}

// A parser keeps its scanner for the next parse. Whatever state a line
// leaves the scanner in (an open comment, literal, angle address or quoted
// string; marks; a huge buffer), the next line must parse exactly as with
// a new parser, and the same line again as the first time.
std::vector<Recipient> ParseOnce(IRecipParser* parser, const std::string& line)
{
    IRecipList* list = nullptr;
    EXPECT_EQ(parser->Parse(line.c_str(), &list), S_OK);
    std::vector<Recipient> read;
    if (list) read = ReadList(list);
    if (list) list->Release();
    return read;
}

TEST(ParseInterface, TheNextParseIsUntouchedByTheLastOnesScannerState)
{
    const std::string marked = Times("a.", 3000);
    const std::string firsts[] = {
        "a (open comment",      "x [1.2",  "Ann <a@b", "\"open quote",
        "X400:c=US;a=B;",       "SMTP:(x", "g: a@b,",  "CN=a/O=b",
        "((nested (deep",       "a\\",     marked,     "",
        "u:[po.dom].user@host",
    };
    const std::string nexts[] = {
        "John Smith <jsmith@host>, bob@host",
        "(Bob) bob@host",
        "[1.2.3.4]",
        "a b c",
        "\"Doe, J\" <j@d>",
        "c=US;a=B;",
        "x",
    };
    testing::internal::CaptureStdout();
    for (const std::string& first : firsts) {
        for (const std::string& next : nexts) {
            Parser reused;
            Parser fresh;
            const std::vector<Recipient> firstTime = ParseOnce(reused.p, first);
            EXPECT_EQ(ParseOnce(reused.p, next), ParseOnce(fresh.p, next)) << "after \"" << first.substr(0, 40) << "\"";
            EXPECT_EQ(ParseOnce(reused.p, first), firstTime) << first.substr(0, 40);
        }
    }
    testing::internal::GetCapturedStdout();
}

// Each allocation fails in turn. The host is promised one of two outcomes:
// E_OUTOFMEMORY with nothing handed out, or (only when the new list object
// itself could not be had) S_OK with a null list. Never a list that lost
// recipients. The dotted run makes the scanner read far enough ahead that
// its look ahead marks the line part way, allocating as it does.
struct SweepCase {
    const char* pszName;
    std::string line;
    size_t cRecips;
};
void PrintTo(const SweepCase& c, std::ostream* os)
{
    *os << c.pszName;
}

const std::string kSweepTail = "\"Smith, John\" <js@host>, bob@host (Bob), x y, (a (b) c) [1.2] d@e, SMTP:(open";
const SweepCase kSweeps[] = {
    {"ShortLine", kSweepTail, 5},
    {"LongLine", Times("\"Smith, John\" <js@host>, bob@host (Bob), x y, ", 6) + kSweepTail, 23},
    {"MarkedPartWay", "bob@host, " + Times("a.", 600) + ", " + kSweepTail, 7},
};

class ParseSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(ParseSweep, EveryAllocationFailureIsReportedAndHandsOutNothingPartial)
{
    const SweepCase& c = GetParam();
    Parser parser;
    IRecipList* list = nullptr;
    HRESULT hr = S_OK;
    size_t nullLists = 0;
    std::vector<Recipient> complete;
    std::vector<IRecipList*> held;
    testing::internal::CaptureStdout();
    const size_t points = failalloc::Sweep(
        [&] {
            list = kUntouched;
            hr = parser.p->Parse(c.line.c_str(), &list);
        },
        [&](size_t n, bool fired) {
            if (!fired) {
                ASSERT_EQ(hr, S_OK);
                complete = ReadList(list);
                // Kept until the sweep ends, so that no parse in it takes
                // a released list's object and the list object's own
                // allocation fails in the sweep too.
                held.push_back(list);
                return;
            }
            if (hr == S_OK) {
                EXPECT_EQ(list, nullptr) << n;
                ++nullLists;
                return;
            }
            EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
            EXPECT_EQ(list, kUntouched) << n;
        });
    testing::internal::GetCapturedStdout();
    for (IRecipList* kept : held) kept->Release();
    // the line's recipients are made a block at a time, and the list's
    // sequence grows geometrically, so neither fails once per recipient;
    // the scanner's blocks, the token texts, the list object and the
    // recipients' first block fail on every line
    EXPECT_GE(points, 5u);
    EXPECT_EQ(nullLists, 1u);
    EXPECT_EQ(complete.size(), c.cRecips);
}

INSTANTIATE_TEST_SUITE_P(ParseInterface, ParseSweep, testing::ValuesIn(kSweeps),
                         [](const auto& i) { return std::string(i.param.pszName); });

}  // namespace
