// The sequence behind a list: its own room for a few pointers, an array
// beyond that, and exchanges between the two kinds that lose nothing.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "FailingAlloc.h"
#include "RecipSequence.h"

namespace {

// Stand-ins for recipients: the sequence never looks behind a pointer.
CRecip* Fake(size_t i)
{
    return reinterpret_cast<CRecip*>((i + 1) * 16);
}

void Fill(RecipSequence& seq, size_t from, size_t count)
{
    for (size_t i = 0; i < count; ++i) seq.push_back(Fake(from + i));
}

std::vector<CRecip*> Items(const RecipSequence& seq)
{
    return std::vector<CRecip*>(seq.begin(), seq.end());
}

std::vector<CRecip*> Fakes(size_t from, size_t count)
{
    std::vector<CRecip*> want;
    for (size_t i = 0; i < count; ++i) want.push_back(Fake(from + i));
    return want;
}

constexpr size_t kIn = RecipSequence::kInline;

// Every pairing of empty, inline, exactly full, and on an array.
TEST(RecipSequence, SwapExchangesEveryPairingOfInlineAndArray)
{
    const size_t sizes[] = {0, 3, kIn, kIn + 1, 4 * kIn + 3};
    const size_t cbBefore = failalloc::LiveBytes();
    for (size_t a : sizes) {
        for (size_t b : sizes) {
            RecipSequence x, y;
            Fill(x, 0, a);
            Fill(y, 1000, b);
            x.swap(y);
            EXPECT_EQ(Items(x), Fakes(1000, b)) << a << " " << b;
            EXPECT_EQ(Items(y), Fakes(0, a)) << a << " " << b;
            // Both stay usable: each grows on from what it now holds.
            x.push_back(Fake(7));
            y.push_back(Fake(7));
            EXPECT_EQ(x.size(), b + 1);
            EXPECT_EQ(y.size(), a + 1);
            x.swap(x);
            EXPECT_EQ(x.size(), b + 1);
        }
    }
    EXPECT_EQ(failalloc::LiveBytes(), cbBefore);
}

TEST(RecipSequence, OnlyGrowingPastItsOwnRoomAllocates)
{
    RecipSequence seq;
    failalloc::FailAt(1);
    Fill(seq, 0, kIn);
    EXPECT_FALSE(failalloc::Fired());
    // The next one needs an array, which cannot be had: nothing changes.
    EXPECT_THROW(seq.push_back(Fake(kIn)), std::bad_alloc);
    EXPECT_EQ(Items(seq), Fakes(0, kIn));
    failalloc::FailAt(0);
    seq.push_back(Fake(kIn));
    EXPECT_EQ(Items(seq), Fakes(0, kIn + 1));
    failalloc::FailAt(1);
    EXPECT_THROW(seq.reserve(100 * kIn), std::bad_alloc);
    EXPECT_EQ(Items(seq), Fakes(0, kIn + 1));
    failalloc::FailAt(0);
    EXPECT_THROW(seq.reserve(RecipSequence::max_size() + 1), std::length_error);
}

TEST(RecipSequence, EraseClosesTheGap)
{
    for (size_t n : {kIn, 3 * kIn}) {
        RecipSequence seq;
        Fill(seq, 0, n);
        std::vector<CRecip*> want = Fakes(0, n);
        EXPECT_EQ(seq.erase(seq.begin() + 1, seq.begin() + 3), seq.begin() + 1);
        want.erase(want.begin() + 1, want.begin() + 3);
        seq.erase(seq.end() - 1);
        want.pop_back();
        seq.erase(seq.begin(), seq.begin());
        EXPECT_EQ(Items(seq), want) << n;
    }
}

}  // namespace
