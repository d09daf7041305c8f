// Modules.cpp: the module and the libraries it could load, in WebAssembly.
// The module is code inside a page or a node process: it has no file of its
// own, no executable path and no run-time linking, so every path is
// unknown and no library loads (the logging library is then never found,
// and the built-in writer is what the log subsystem would use).
#include "../Platform.h"

// An address inside the module stands for it, as on Linux.
plat::ModuleHandle g_hModule = &g_hModule;

namespace plat {

const WChar kLogLibraryFile[] = u"/RuRIraz.so";

bool ModulePath(ModuleHandle, WChar* dst, size_t cch)
{
    if (cch) dst[0] = 0;
    return false;
}

bool ExecutablePath(char* dst, size_t cbDst)
{
    if (cbDst) dst[0] = 0;
    return false;
}

LibraryHandle LoadSharedLibrary(const WChar*)
{
    return nullptr;
}

void* LibrarySymbol(LibraryHandle, const char*)
{
    return nullptr;
}

void FreeSharedLibrary(LibraryHandle) {}

}  // namespace plat
