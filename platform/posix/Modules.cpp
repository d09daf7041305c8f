// Modules.cpp: this module's and the executable's paths, and run-time
// loading of libraries, over dladdr and dlopen.
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include "../Platform.h"

// Linux has no DLL entry to hand us an instance handle; an address inside
// this module does the same job, as dladdr maps it to the module's file.
plat::ModuleHandle g_hModule = &g_hModule;

namespace plat {

const WChar kLogLibraryFile[] = u"/RuRIraz.so";

bool ModulePath(ModuleHandle hModule, WChar* dst, size_t cch)
{
    Dl_info info = {};
    struct link_map* map = nullptr;
    if (!hModule || !dladdr1(hModule, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return false;
    char szPath[PATH_MAX + 1] = {};
    if (map->l_name[0] == '\0') {
        // The main program has no name in its link map.
        const ssize_t n = readlink("/proc/self/exe", szPath, PATH_MAX);
        if (n <= 0) return false;
        szPath[n] = 0;
    } else if (!realpath(map->l_name, szPath)) {
        return false;
    }
    return Utf8ToWide(szPath, dst, cch) > 0;
}

bool ExecutablePath(char* dst, size_t cbDst)
{
    if (cbDst == 0) return false;
    const ssize_t n = readlink("/proc/self/exe", dst, cbDst - 1);
    if (n <= 0 || static_cast<size_t>(n) >= cbDst - 1) {
        dst[0] = 0;
        return false;
    }
    dst[n] = 0;
    return true;
}

LibraryHandle LoadSharedLibrary(const WChar* path)
{
    char szPath[PATH_MAX * 2] = {};
    if (!WideToUtf8(path, szPath, sizeof szPath)) return nullptr;
    // Local binding: the library's names must not stand in for anyone
    // else's, nor ours for its.
    return dlopen(szPath, RTLD_NOW | RTLD_LOCAL);
}

void* LibrarySymbol(LibraryHandle hLib, const char* name)
{
    return dlsym(hLib, name);
}

void FreeSharedLibrary(LibraryHandle hLib)
{
    if (hLib) dlclose(hLib);
}

}  // namespace plat
