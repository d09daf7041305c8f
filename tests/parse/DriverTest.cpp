// The parse driver: ParseRecipients and CRecipList::Parse on the model,
// the shared buffer size, and what a failed parse leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "FailingAlloc.h"
#include "ParseDriver.h"
#include "RecipList.h"
#include "ScannerCommon.h"

namespace {

struct Driven {
    HRESULT hr;
    RecipSequence recips;
    std::string out;
    ~Driven()
    {
        for (CRecip* r : recips) delete r;
    }
};

void Drive(const std::string& text, Driven& d)
{
    testing::internal::CaptureStdout();
    d.hr = ParseRecipients(text.c_str(), &d.recips);
    std::cout.flush();
    std::fflush(stdout);
    d.out = testing::internal::GetCapturedStdout();
}

std::string Address(const CRecip* r)
{
    const char* psz = r->FindString(PR_EMAIL_ADDRESS);
    return psz ? psz : "-";
}

TEST(ParseRecipients, EmptyTextAppendsNothing)
{
    Driven d;
    Drive("", d);
    EXPECT_EQ(d.hr, S_OK);
    EXPECT_TRUE(d.recips.empty());
}

TEST(ParseRecipients, BlanksGiveOneEmptyRecipient)
{
    Driven d;
    Drive(" \t ", d);
    EXPECT_EQ(d.hr, S_OK);
    ASSERT_EQ(d.recips.size(), 1u);
    EXPECT_EQ(d.recips.front()->Count(), 0u);
}

TEST(ParseRecipients, AppendsInInputOrderAfterWhatIsThere)
{
    Driven d;
    d.recips.push_back(new CRecip());
    Drive("a@b,,c@d", d);
    EXPECT_EQ(d.hr, S_OK);
    ASSERT_EQ(d.recips.size(), 3u);
    EXPECT_EQ(Address(*std::next(d.recips.begin(), 1)), "a@b");
    EXPECT_EQ(Address(d.recips.back()), "c@d");
}

TEST(ParseRecipients, SyntaxErrorStillSucceedsAndPrints)
{
    Driven d;
    Drive("a@b c@d", d);
    EXPECT_EQ(d.hr, S_OK);
    EXPECT_EQ(d.recips.size(), 1u);
    EXPECT_EQ(d.out, "\nPARSE ERROR: \"c@d\"\n");
}

TEST(ParseRecipients, LongTextRaisesTheSharedBufferSizeForGood)
{
    Driven d;
    Drive(std::string(100000, 'a'), d);
    EXPECT_EQ(d.hr, S_OK);
    EXPECT_GE(ScannerBufferSize(), 200010);
    Driven later;
    Drive("x@y", later);
    EXPECT_GE(ScannerBufferSize(), 200010);
}

// A line of many megabytes parses in one pass (this would take minutes if
// any step were quadratic in the length of a token or of the line).
TEST(ParseRecipients, VeryLongLine)
{
    std::string text;
    while (text.size() < 20000000) text += "\"Smith, John\" <js@host>, (a (b) c) d@e, ";
    text += "(" + std::string(5000000, 'x');
    Driven d;
    Drive(text, d);
    EXPECT_EQ(d.hr, S_OK);
    EXPECT_GT(d.recips.size(), 900000u);
}

struct ListFixture {
    CRecipList list;
    ListFixture() { EXPECT_EQ(ParseRecipientList(list, "old@host"), S_OK); }
};

TEST(CRecipListParse, ReplacesTheContent)
{
    ListFixture f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseRecipientList(f.list, "a@b, c@d"), S_OK);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(f.list.Count(), 2u);
    EXPECT_STREQ(f.list.At(0).FindString(PR_EMAIL_ADDRESS), "a@b");
    EXPECT_STREQ(f.list.At(1).FindString(PR_EMAIL_ADDRESS), "c@d");
}

// A line too long for the copy on the stack is copied to the heap first.
TEST(CRecipListParse, NoRoomForTheCopyLeavesTheListAsItWas)
{
    ListFixture f;
    std::string line;
    while (line.size() < 4096) line += "a@b, c@d, ";
    failalloc::FailAt(1);
    const HRESULT hr = ParseRecipientList(f.list, line.c_str());
    const bool fired = failalloc::Fired();
    failalloc::FailAt(0);
    EXPECT_TRUE(fired);
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    ASSERT_EQ(f.list.Count(), 1u);
    EXPECT_STREQ(f.list.At(0).FindString(PR_EMAIL_ADDRESS), "old@host");
}

// Any later failure throws out of the parse, and the list keeps exactly
// its old content: nothing appended stays, nothing old is lost.
TEST(CRecipListParse, EveryFailureLeavesTheListAsItWas)
{
    ListFixture f;
    const char* line = "\"Smith, John\" <js@host>, bob@host (Bob), x y, (a\\b) [1.2]";
    size_t thrown = 0;
    testing::internal::CaptureStdout();
    const size_t points = failalloc::Sweep(
        [&] {
            try {
                ParseRecipientList(f.list, line);
            } catch (const std::bad_alloc&) {
                ++thrown;
            }
        },
        [&](size_t n, bool fired) {
            if (!fired) return;
            ASSERT_EQ(f.list.Count(), 1u) << n;
            EXPECT_STREQ(f.list.At(0).FindString(PR_EMAIL_ADDRESS), "old@host") << n;
        });
    testing::internal::GetCapturedStdout();
    EXPECT_GT(points, 8u);      // one per recipient, the scanner's and the token texts'
    EXPECT_EQ(thrown, points);  // every one throws: a line this short is copied to the stack
    EXPECT_EQ(f.list.Count(), 4u);
}

}  // namespace
