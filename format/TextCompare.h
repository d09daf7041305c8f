// TextCompare.h: the formatter's comparison of address-type words and of
// a display name with its address, without regard to case.
#ifndef RECIPLINE_FORMAT_TEXTCOMPARE_H
#define RECIPLINE_FORMAT_TEXTCOMPARE_H

#include <cstddef>

// Compares two zero-terminated texts whole, without regard to case as the
// process code page defines it: on Windows multibyte-aware, through the C
// runtime's multibyte functions (a trail byte is never folded as a
// letter); elsewhere ASCII letters are folded and every other byte, 0x80
// and up included, is compared as itself, independent of the C locale.
bool EqualNoCase(const char* a, const char* b);
// The same over the first cb bytes of each; both must be at least that long.
bool EqualNoCaseN(const char* a, const char* b, size_t cb);

#endif
