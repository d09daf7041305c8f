// Recipients made in an arena's blocks: every block goes when its last
// recipient does, whoever deletes it and in whatever order, and a
// recipient outlives the arena and the list it was made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "FailingAlloc.h"
#include "RecipArena.h"
#include "RecipList.h"

namespace {

CRecip* MakeNamed(RecipArena& arena, const std::string& name)
{
    CRecip* recip = arena.New();
    SPropValue prop{};
    prop.ulPropTag = PR_DISPLAY_NAME;
    prop.Value.lpszA = const_cast<char*>(name.c_str());
    EXPECT_EQ(recip->SetProps(1, &prop), S_OK);
    return recip;
}

// Counts on both sides of a block's size, and past the largest block.
class ArenaCounts : public testing::TestWithParam<uint32_t> {};

TEST_P(ArenaCounts, DeletingEveryRecipientInAnyOrderFreesEveryBlock)
{
    const uint32_t count = GetParam();
    const size_t cbBefore = failalloc::LiveBytes();
    std::vector<CRecip*> recips;
    {
        RecipArena arena(4);
        // Long names live on the heap beside the block; both must go.
        for (uint32_t i = 0; i < count; ++i) recips.push_back(MakeNamed(arena, std::string(i % 3 ? 5 : 80, 'n')));
    }
    std::shuffle(recips.begin(), recips.end(), std::mt19937(count));
    for (size_t i = 0; i < recips.size(); ++i) {
        EXPECT_EQ(std::string(recips[i]->FindString(PR_DISPLAY_NAME)).size() % 5, 0u) << i;
        delete recips[i];
    }
    std::vector<CRecip*>().swap(recips);
    EXPECT_EQ(failalloc::LiveBytes(), cbBefore);
}

INSTANTIATE_TEST_SUITE_P(RecipArena, ArenaCounts, testing::Values(1u, 4u, 5u, 12u, 13u, 700u));

// A recipient removed from a list is its taker's: it stays whole after the
// list and the arena are gone, and so does the block it lives in.
TEST(RecipArena, RemovedRecipientOutlivesItsListAndArena)
{
    const size_t cbBefore = failalloc::LiveBytes();
    CRecip* kept = nullptr;
    {
        CRecipList list;
        RecipArena arena;
        for (int i = 0; i < 6; ++i) list.Recipients().push_back(MakeNamed(arena, "name " + std::to_string(i)));
        ASSERT_EQ(list.RemoveAt(2, &kept), S_OK);
    }
    EXPECT_STREQ(kept->FindString(PR_DISPLAY_NAME), "name 2");
    *kept = CRecip(*kept);
    EXPECT_STREQ(kept->FindString(PR_DISPLAY_NAME), "name 2");
    delete kept;
    EXPECT_EQ(failalloc::LiveBytes(), cbBefore);
}

// When a block cannot be had, nothing is made and nothing is held.
TEST(RecipArena, NoRoomForABlockThrowsAndHoldsNothing)
{
    const size_t cbBefore = failalloc::LiveBytes();
    {
        RecipArena arena(2);
        CRecip* first = arena.New();
        failalloc::FailAt(1);
        EXPECT_NO_THROW(delete arena.New());  // the first block has room
        EXPECT_THROW(arena.New(), std::bad_alloc);
        failalloc::FailAt(0);
        delete first;
        delete arena.New();  // the arena goes on after a failure
    }
    EXPECT_EQ(failalloc::LiveBytes(), cbBefore);
}

// A kept arena makes its block again only once every recipient of it is
// gone; while one lives, the block stays with it and a new one is made.
TEST(RecipArena, RestartMakesTheBlockAgainOnlyWhenItsRecipientsAreGone)
{
    const size_t cbBefore = failalloc::LiveBytes();
    {
        RecipArena arena(4);
        CRecip* first = MakeNamed(arena, "a");
        CRecip* second = MakeNamed(arena, "b");
        delete first;
        delete second;
        const size_t cbHeld = failalloc::LiveBytes();
        arena.Restart(4);
        CRecip* again = MakeNamed(arena, "c");
        EXPECT_EQ(again, first);  // the same slot, no new block
        EXPECT_EQ(failalloc::LiveBytes(), cbHeld);

        arena.Restart(4);  // "c" still lives: its block stays with it
        CRecip* other = MakeNamed(arena, "d");
        EXPECT_NE(other, again);
        EXPECT_STREQ(again->FindString(PR_DISPLAY_NAME), "c");
        delete again;
        delete other;
    }
    EXPECT_EQ(failalloc::LiveBytes(), cbBefore);
}

// A block larger than what a parser keeps is let go at the restart.
TEST(RecipArena, RestartLetsALargeBlockGo)
{
    const size_t cbBefore = failalloc::LiveBytes();
    RecipArena arena(RecipArena::kMostKeptSlots + 1);
    delete MakeNamed(arena, "a");
    arena.Restart(1);
    EXPECT_EQ(failalloc::LiveBytes(), cbBefore);
}

CRecip* MakeParsed(RecipArena& arena, const std::string& name)
{
    CRecip* recip = arena.New();
    EXPECT_EQ(recip->SetParsed(name, "", "a@b", &arena), S_OK);
    return recip;
}

// A long text made in the arena is shared by every copy of its recipient
// and outlives the recipient, the arena and any restart; the text block is
// made again only once every text of it is gone.
TEST(RecipArena, LongTextsAreSharedByCopiesAndOutliveTheirArena)
{
    const std::string longName(100, 'n');
    const size_t cbBefore = failalloc::LiveBytes();
    CRecip* copy = nullptr;
    {
        RecipArena arena(4);
        CRecip* parsed = MakeParsed(arena, longName);
        const size_t cbParsed = failalloc::LiveBytes();
        copy = new CRecip(*parsed);
        // The copy is the recipient alone: its text is the arena's.
        EXPECT_LT(failalloc::LiveBytes() - cbParsed, sizeof(CRecip) + longName.size());
        EXPECT_EQ(copy->FindString(PR_DISPLAY_NAME), parsed->FindString(PR_DISPLAY_NAME));
        *parsed = *copy;  // shared both ways
        delete parsed;

        arena.Restart(4);  // the copy's text keeps its block
        CRecip* next = MakeParsed(arena, std::string(100, 'm'));
        EXPECT_EQ(copy->FindString(PR_DISPLAY_NAME), longName);
        EXPECT_NE(next->FindString(PR_DISPLAY_NAME), copy->FindString(PR_DISPLAY_NAME));
        const char* pFirst = next->FindString(PR_DISPLAY_NAME);
        delete next;
        arena.Restart(4);  // now only the arena holds this block: made again
        CRecip* again = MakeParsed(arena, std::string(100, 'k'));
        EXPECT_EQ(again->FindString(PR_DISPLAY_NAME), pFirst);
        delete again;
        // Texts longer than a quarter of a block, and than a block.
        for (size_t cch : {RecipArena::kTextBlock / 4, RecipArena::kTextBlock + 1}) {
            CRecip* big = MakeParsed(arena, std::string(cch, 'b'));
            EXPECT_EQ(std::string(big->FindString(PR_DISPLAY_NAME)), std::string(cch, 'b'));
            delete big;
        }
    }
    EXPECT_EQ(copy->FindString(PR_DISPLAY_NAME), longName);
    // Setting the property anew lets go of the shared text.
    SPropValue prop{};
    prop.ulPropTag = PR_DISPLAY_NAME;
    prop.Value.lpszA = const_cast<char*>("short");
    EXPECT_EQ(copy->SetProps(1, &prop), S_OK);
    EXPECT_STREQ(copy->FindString(PR_DISPLAY_NAME), "short");
    delete copy;
    EXPECT_EQ(failalloc::LiveBytes(), cbBefore);
}

TEST(RecipArena, NoRoomForATextLeavesNothingHeld)
{
    const std::string longName(60, 'n');
    const size_t cbBefore = failalloc::LiveBytes();
    {
        RecipArena arena(4);
        CRecip* recip = arena.New();
        failalloc::FailAt(1);
        EXPECT_EQ(recip->SetParsed(longName, "", "a@b", &arena), E_OUTOFMEMORY);
        failalloc::FailAt(0);
        EXPECT_EQ(recip->Count(), 0u);
        delete recip;
    }
    EXPECT_EQ(failalloc::LiveBytes(), cbBefore);
}

// Copies of recipients whose long texts share one block, made and deleted
// on many threads at once while the arena goes on to the next parses: the
// counts on the text block are shared between them (the tsan suite runs
// this).
TEST(Threads, SharedLongTextsCopiedAndLetGoOnManyThreads)
{
    constexpr int kRounds = 300;
    constexpr size_t kThreads = 4;
    RecipArena arena(4);
    std::vector<std::thread> deleters;
    for (int round = 0; round < kRounds; ++round) {
        arena.Restart(4);
        const std::string name = std::string(50, 'x') + std::to_string(round);
        std::vector<CRecip*> made;
        for (int i = 0; i < 3; ++i) made.push_back(MakeParsed(arena, name));
        std::vector<std::thread> threads;
        for (size_t t = 0; t < kThreads; ++t) {
            threads.emplace_back([&made, &name] {
                for (const CRecip* recip : made) {
                    CRecip copy(*recip);
                    if (copy.FindString(PR_DISPLAY_NAME) != name) ADD_FAILURE() << "a text changed";
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        // The originals go on other threads while the next round parses.
        deleters.emplace_back([made] {
            for (CRecip* recip : made) delete recip;
        });
        if (deleters.size() == 8) {
            for (std::thread& thread : deleters) thread.join();
            deleters.clear();
        }
    }
    for (std::thread& thread : deleters) thread.join();
}

// Parses one after another with one arena, their recipients deleted on
// other threads meanwhile: a restart sees a block as free only after every
// recipient in it is gone (the tsan suite runs this).
TEST(Threads, ArenaRestartsWhileRecipientsAreDeletedElsewhere)
{
    constexpr int kRounds = 2000;
    RecipArena arena(4);
    std::vector<std::thread> deleters;
    for (int round = 0; round < kRounds; ++round) {
        arena.Restart(4);
        std::vector<CRecip*> made;
        const std::string name = "round " + std::to_string(round);
        for (int i = 0; i < 3; ++i) made.push_back(MakeNamed(arena, name));
        deleters.emplace_back([made, name] {
            for (CRecip* recip : made) {
                if (recip->FindString(PR_DISPLAY_NAME) != name) {
                    ADD_FAILURE() << "a recipient changed";
                }
                delete recip;
            }
        });
        if (deleters.size() == 8) {
            for (std::thread& thread : deleters) thread.join();
            deleters.clear();
        }
    }
    for (std::thread& thread : deleters) thread.join();
}

// The recipients of one block, handed to several threads and deleted there
// at once: the block's count is shared between them (the tsan suite runs
// this).
TEST(Threads, RecipientsOfOneBlockDeletedOnManyThreads)
{
    constexpr size_t kThreads = 8;
    std::vector<std::vector<CRecip*>> shares(kThreads);
    {
        RecipArena arena(RecipArena::kMostSlots);
        for (size_t i = 0; i < 4 * RecipArena::kMostSlots; ++i) {
            shares[i % kThreads].push_back(MakeNamed(arena, std::string(i % 4 ? 5 : 60, 'x')));
        }
    }
    std::vector<std::thread> threads;
    for (std::vector<CRecip*>& share : shares) {
        threads.emplace_back([&share] {
            for (CRecip* recip : share) {
                if (std::string(recip->FindString(PR_DISPLAY_NAME)).find_first_not_of('x') != std::string::npos) {
                    ADD_FAILURE() << "a recipient changed";
                }
                delete recip;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace
