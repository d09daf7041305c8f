// TextCompare.cpp: case-insensitive comparison for 8-bit text.
#include "TextCompare.h"

#if defined(_WIN32)
#include <mbstring.h>

bool EqualNoCase(const char* a, const char* b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

bool EqualNoCaseN(const char* a, const char* b, size_t cb)
{
    return _mbsnbicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b), cb) == 0;
}

#else

namespace {

unsigned char Fold(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Only 'A' to 'Z' move, by 32: 'Q' (0x51) becomes 'q' (0x71).
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

bool EqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (Fold(*a) != Fold(*b)) return false;
        // Equal bytes were just established, so a zero in a is a zero in b too. "EX" against "EXT"
        // already differs at index 2, so neither text is read past its end.
        if (!*a) return true;
    }
}

bool EqualNoCaseN(const char* a, const char* b, size_t cb)
{
    for (size_t i = 0; i < cb; ++i) {
        if (Fold(a[i]) != Fold(b[i])) return false;
        if (!a[i]) return true;
    }
    // Reached when all cb bytes match, and at once when cb is 0.
    return true;
}

#endif
