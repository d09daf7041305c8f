// CheckTables.cpp: lookups in the compiled-in Unicode data.
#include "CheckTables.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Binary searches over sorted arrays look up the traits and the skeleton text of one character, so
// the ranges must ascend without overlap and the skeleton entries must ascend by code.
struct CharacterRange {
    char32_t first, last;
    uint8_t flags;  // 1 invisible, 2 virama, 4 to 16 the joining type, 32 written without spaces
};

struct SkeletonEntry {
    char32_t code;
    const char* pszSkeleton;
};

#include "CheckTables.inc"

}  // namespace

const char* CheckTablesIcuVersion()
{
    return kCheckTablesIcuVersion;
}

CharacterTraits TableCharacterTraits(char32_t code)
{
    CharacterTraits traits;
    auto it = std::upper_bound(std::begin(kCharacterRanges), std::end(kCharacterRanges), code,
                               [](char32_t c, const CharacterRange& r) { return c < r.first; });
    // The search found the first range that starts after code, so only the one before it can hold
    // code; a code below all ranges or in a gap gets default traits.
    if (it == std::begin(kCharacterRanges) || code > std::prev(it)->last) return traits;
    const uint8_t flags = std::prev(it)->flags;
    traits.invisible = (flags & 1) != 0;
    traits.virama = (flags & 2) != 0;
    // Bits 2 to 4 hold the type: flags 12 gives 3.
    traits.joining = static_cast<JoiningType>((flags >> 2) & 7);
    traits.withoutSpaces = (flags & 32) != 0;
    return traits;
}

const char* TableAsciiSkeleton(char32_t code)
{
    auto it = std::lower_bound(std::begin(kAsciiSkeletons), std::end(kAsciiSkeletons), code,
                               [](const SkeletonEntry& s, char32_t c) { return s.code < c; });
    return it != std::end(kAsciiSkeletons) && it->code == code ? it->pszSkeleton : nullptr;
}
