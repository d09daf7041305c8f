// DisplayWidth.cpp: terminal cells from the compiled-in width table.
#include "DisplayWidth.h"

#include <algorithm>
#include <iterator>

#include "Utf8.h"

namespace {

// Adds up terminal cells by decoding a text one character at a time and looking each up in sorted
// tables of inclusive ranges.
struct WidthRange {
    char32_t first;
    char32_t last;
};

#include "DisplayWidthTable.inc"

template <size_t N>
bool InRanges(const WidthRange (&ranges)[N], char32_t code)
{
    // Finds the first range starting after code, so only the one before it can hold code; the
    // ranges must be sorted and disjoint.
    const WidthRange* p = std::upper_bound(std::begin(ranges), std::end(ranges), code,
                                           [](char32_t c, const WidthRange& r) { return c < r.first; });
    return p != std::begin(ranges) && code <= (p - 1)->last;
}

}  // namespace

int CharacterCells(char32_t code)
{
    if (code < 0x300) return 1;
    if (InRanges(kZeroRanges, code)) return 0;
    return InRanges(kWideRanges, code) ? 2 : 1;
}

size_t TerminalWidth(const std::string& text)
{
    size_t width = 0;
    size_t pos = 0;
    char32_t code;
    while (pos < text.size()) {
        if (ReadUtf8(text, &pos, &code)) {
            width += static_cast<size_t>(CharacterCells(code));
        } else {
            // Stepping one byte keeps the loop moving past invalid UTF-8.
            ++pos;
            ++width;
        }
    }
    return width;
}
