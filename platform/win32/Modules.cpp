// Modules.cpp: module and executable paths, run-time loading of libraries
// and the read of the class registration, over the Windows services.
#include <windows.h>

#include "../Platform.h"

plat::ModuleHandle g_hModule = nullptr;

namespace plat {

const WChar kLogLibraryFile[] = u"\\RuRIraz.dll";

bool ModulePath(ModuleHandle hModule, WChar* dst, size_t cch)
{
    const DWORD n =
        GetModuleFileNameW(static_cast<HMODULE>(hModule), reinterpret_cast<wchar_t*>(dst), static_cast<DWORD>(cch));
    // A path cut to the buffer is no path at all.
    return n > 0 && n < cch;
}

bool ExecutablePath(char* dst, size_t cbDst)
{
    wchar_t szPath[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return false;
    return WideToUtf8(reinterpret_cast<const WChar*>(szPath), dst, cbDst) > 0;
}

LibraryHandle LoadSharedLibrary(const WChar* path)
{
    return LoadLibraryW(reinterpret_cast<const wchar_t*>(path));
}

void* LibrarySymbol(LibraryHandle hLib, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(hLib), name));
}

void FreeSharedLibrary(LibraryHandle hLib)
{
    if (hLib) FreeLibrary(static_cast<HMODULE>(hLib));
}

bool ReadClassRegistryString(const WChar* subKey, const WChar* valueName, WChar* dst, uint32_t* pcbData)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, reinterpret_cast<const wchar_t*>(subKey), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    DWORD dwType = 0;
    DWORD cb = *pcbData;
    const LONG rc = RegQueryValueExW(hKey, reinterpret_cast<const wchar_t*>(valueName), nullptr, &dwType,
                                     reinterpret_cast<BYTE*>(dst), &cb);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) return false;
    // The stored text need not end with a terminator; make sure dst does.
    const size_t cch = *pcbData / sizeof(WChar);
    const size_t units = cb / sizeof(WChar);
    if (units < cch)
        dst[units] = 0;
    else
        dst[cch - 1] = 0;
    *pcbData = cb;
    return true;
}

}  // namespace plat
