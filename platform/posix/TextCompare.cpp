// TextCompare.cpp: case-insensitive comparison for 8-bit text. Only ASCII
// letters fold; bytes from 0x80 up belong to whatever code page the host
// uses and are compared exactly, independent of the C locale.
#include "Platform.h"

namespace {

unsigned char Fold(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

namespace plat {

bool EqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (Fold(*a) != Fold(*b)) return false;
        if (!*a) return true;
    }
}

bool EqualNoCaseN(const char* a, const char* b, size_t cb)
{
    for (size_t i = 0; i < cb; ++i) {
        if (Fold(a[i]) != Fold(b[i])) return false;
        if (!a[i]) return true;
    }
    return true;
}

}  // namespace plat
