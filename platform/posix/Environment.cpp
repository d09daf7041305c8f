// Environment.cpp: reading one variable of the process environment.
#include <cstdlib>
#include <cstring>

#include "../Platform.h"

namespace plat {

bool EnvironmentValue(const char* name, char* dst, size_t cbDst)
{
    if (cbDst == 0) return false;
    dst[0] = '\0';
    const char* psz = std::getenv(name);
    if (!psz) return false;
    const size_t cb = std::strlen(psz);
    if (cb >= cbDst) return false;
    std::memcpy(dst, psz, cb + 1);
    return true;
}

}  // namespace plat
