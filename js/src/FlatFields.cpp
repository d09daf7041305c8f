// FlatFields.cpp: the line's test eight bytes at a time, and the field
// buffer.
#include "FlatFields.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
constexpr uint64_t kEquals = kOnes * '=';

// True when one of the eight bytes is zero.
bool HasZeroByte(uint64_t w)
{
    return ((w - kOnes) & ~w & kHighs) != 0;
}

}  // namespace

LineMarks MarksOf(const char* p, size_t cch)
{
    LineMarks marks;
    size_t i = 0;
    while (i < cch) {
        if (i + 8 <= cch) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            // Eight bytes with no zero and no '=' need no closer look.
            if (!HasZeroByte(w) && !HasZeroByte(w ^ kEquals)) {
                i += 8;
                continue;
            }
        }
        for (const size_t stop = std::min(i + 8, cch); i < stop; ++i) {
            if (p[i] == '\0') {
                marks.zero = true;
            } else if (p[i] == '=' && p[i + 1] == '?') {
                marks.encodedWord = true;
            }
        }
    }
    return marks;
}

void FieldBuffer::Shrink()
{
    Clear();
    if (m_bytes.size() > (1u << 20)) std::vector<char>().swap(m_bytes);
}

void FieldBuffer::Append(const char* psz)
{
    size_t pos = m_size;
    unsigned char high = m_high;
    for (;;) {
        char* out = m_bytes.data();
        for (const size_t end = m_bytes.size(); pos < end;) {
            const char c = *psz++;
            out[pos++] = c;
            high |= static_cast<unsigned char>(c);
            if (c == '\0') {
                m_size = pos;
                m_high = high;
                return;
            }
        }
        // What is copied so far stays; the rest goes on in a larger buffer.
        m_bytes.resize(std::max<size_t>(256, m_bytes.size() * 2));
    }
}
