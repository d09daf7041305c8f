// TextCompare.cpp: case-insensitive comparison in the process's multibyte
// code page, as the runtime's multibyte string functions define it.
#include <mbstring.h>

#include "Platform.h"

namespace plat {

bool EqualNoCase(const char* a, const char* b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

bool EqualNoCaseN(const char* a, const char* b, size_t cb)
{
    return _mbsnbicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b), cb) == 0;
}

}  // namespace plat
