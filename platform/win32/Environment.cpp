// Environment.cpp: reading one variable of the process environment.
//
// The kernel's block is read, not the C runtime's copy: a host that sets a
// variable with SetEnvironmentVariable just before loading the module is
// seen. GetEnvironmentVariableA loads nothing, so it is safe under the
// loader lock, where the module's static initialisation runs.
#include <windows.h>

#include "../Platform.h"

namespace plat {

bool EnvironmentValue(const char* name, char* dst, size_t cbDst)
{
    if (cbDst == 0) return false;
    dst[0] = '\0';
    const DWORD cbBuffer = cbDst > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(cbDst);
    // The length without the terminator when it fits; the size needed, or
    // 0 for an unset variable, when not.
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableA(name, dst, cbBuffer);
    if (n == 0) {
        // Unset, or set to an empty text.
        const bool bSet = GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        dst[0] = '\0';
        return bSet;
    }
    if (n >= cbBuffer) {
        dst[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace plat
