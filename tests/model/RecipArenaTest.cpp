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
