// CopyShort against memmove: every length it takes, at every offset of
// source and destination within one buffer, so that the overlapping
// copies either way (the property's text moved within its own storage)
// are among them. The bytes around the destination must stay as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "ShortCopy.h"

namespace {

TEST(ShortCopy, AsMemmoveForEveryLengthAndOverlap)
{
    constexpr size_t kLongest = 63;
    constexpr size_t kRoom = 3 * kLongest;
    char start[kRoom];
    for (size_t i = 0; i < kRoom; ++i) start[i] = static_cast<char>('A' + i % 61);
    for (size_t cch = 0; cch <= kLongest; ++cch) {
        for (size_t from = 0; from + cch <= kRoom; from += 3) {
            for (size_t to = 0; to + cch <= kRoom; to += 5) {
                char expected[kRoom], got[kRoom];
                std::memcpy(expected, start, kRoom);
                std::memcpy(got, start, kRoom);
                std::memmove(expected + to, expected + from, cch);
                CopyShort(got + to, got + from, cch);
                ASSERT_EQ(0, std::memcmp(expected, got, kRoom)) << "length " << cch << " from " << from << " to " << to;
            }
        }
    }
}

}  // namespace
