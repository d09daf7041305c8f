// ShortCopy.h: CopyShort, a copy of fewer than 64 bytes made inline with
// loads of fixed size, where a call of the C runtime's memmove would cost
// more than the copy (the Windows module's memmove is a call into another
// DLL for every property stored). Source and destination may overlap:
// every byte is loaded before any is stored. Thread-safe as memmove is.
#ifndef RECIPLINE_MODEL_SHORTCOPY_H
#define RECIPLINE_MODEL_SHORTCOPY_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace shortcopy_detail {

template <class Word>
inline Word Load(const char* p)
{
    Word w;
    std::memcpy(&w, p, sizeof w);  // a fixed size: compiled to a move
    return w;
}

template <class Word>
inline void Store(char* p, Word w)
{
    std::memcpy(p, &w, sizeof w);
}

}  // namespace shortcopy_detail

// Copies cch bytes (cch < 64) from src to dst, as memmove does.
inline void CopyShort(char* dst, const char* src, size_t cch)
{
    using namespace shortcopy_detail;
    if (cch >= 16) {
        // Two runs of up to 32 bytes each, from the start and to the end,
        // overlapping in the middle.
        const size_t cchRun = cch >= 32 ? 32 : 16;
        uint64_t head[4], tail[4];
        for (size_t i = 0; i < cchRun / 8; ++i) head[i] = Load<uint64_t>(src + 8 * i);
        for (size_t i = 0; i < cchRun / 8; ++i) tail[i] = Load<uint64_t>(src + cch - cchRun + 8 * i);
        for (size_t i = 0; i < cchRun / 8; ++i) Store(dst + 8 * i, head[i]);
        for (size_t i = 0; i < cchRun / 8; ++i) Store(dst + cch - cchRun + 8 * i, tail[i]);
    } else if (cch >= 8) {
        const uint64_t head = Load<uint64_t>(src), tail = Load<uint64_t>(src + cch - 8);
        Store(dst, head);
        Store(dst + cch - 8, tail);
    } else if (cch >= 4) {
        const uint32_t head = Load<uint32_t>(src), tail = Load<uint32_t>(src + cch - 4);
        Store(dst, head);
        Store(dst + cch - 4, tail);
    } else if (cch) {
        const char first = src[0], middle = src[cch / 2], last = src[cch - 1];
        dst[0] = first;
        dst[cch / 2] = middle;
        dst[cch - 1] = last;
    }
}

#endif
