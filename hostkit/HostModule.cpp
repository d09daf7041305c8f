// HostModule.cpp: loading the library, for POSIX systems and for Windows
// (built with mingw-w64, run natively or under Wine).
#include "HostModule.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(_WIN32)

namespace {

std::string LastErrorText()
{
    DWORD code = GetLastError();
    wchar_t* psz = nullptr;
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&psz), 0, nullptr);
    std::string text = n ? Utf8FromWide(std::wstring(psz, n)) : std::string();
    if (psz) LocalFree(psz);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    char code_text[32];
    std::snprintf(code_text, sizeof code_text, "error %lu", static_cast<unsigned long>(code));
    return text.empty() ? std::string(code_text) : text + " (" + code_text + ")";
}

// GetProcAddress hands out one generic function type; going through
// void (*)() says the conversion to the real type is meant.
template <class T>
T Export(HMODULE h, const char* pszName)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(h, pszName)));
}

}  // namespace

std::string Utf8FromWide(const std::wstring& wide)
{
    if (wide.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
    return text;
}

std::wstring WideFromCodePage(const std::string& text, unsigned codePage)
{
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

// The DLL search flags of Windows 8 (and of Windows 7 with its loader
// update), spelled out for headers that leave them out.
constexpr DWORD kSearchDllLoadDir = 0x00000100;   // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
constexpr DWORD kSearchDefaultDirs = 0x00001000;  // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS

void RestrictDllSearch()
{
    // Looked up, not linked: a system without it still runs the host,
    // whose own loads pass the flags anyway.
    using SetDirs = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    SetDirs pfnSet = kernel ? Export<SetDirs>(kernel, "SetDefaultDllDirectories") : nullptr;
    if (pfnSet) pfnSet(kSearchDefaultDirs);
}

bool LoadRecipLibrary(const std::string& path, LoadedLibrary* pLib, std::string* pError, bool bSystemSearch)
{
    // The current folder is never searched: a bare name is looked for in
    // this program's folder and the system's (LOAD_LIBRARY_SEARCH_DEFAULT_DIRS),
    // and a path is made whole first (a relative one is the user's own
    // choice, taken from the current folder as on POSIX), so that the
    // DLL's own dependencies come from its folder and the system's.
    std::wstring wide = WideFromCodePage(path, CP_UTF8);
    DWORD flags = kSearchDefaultDirs;
    if (!bSystemSearch) {
        DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
        std::wstring full(n, L'\0');
        n = n ? GetFullPathNameW(wide.c_str(), n, &full[0], nullptr) : 0;
        if (n == 0 || n >= full.size()) {
            *pError = LastErrorText();
            return false;
        }
        full.resize(n);
        wide = full;
        flags |= kSearchDllLoadDir;
    }
    HMODULE h = LoadLibraryExW(wide.c_str(), nullptr, flags);
    if (!h) {
        *pError = LastErrorText();
        return false;
    }
    // The factories are exported undecorated, as a host looks them up.
    pLib->pfnCreateIRecip = Export<PFN_CreateIRecip>(h, "CreateIRecip");
    pLib->pfnCreateIRecipList = Export<PFN_CreateIRecipList>(h, "CreateIRecipList");
    pLib->pfnCreateIRecipParser = Export<PFN_CreateIRecipParser>(h, "CreateIRecipParser");
    if (!pLib->pfnCreateIRecip || !pLib->pfnCreateIRecipList || !pLib->pfnCreateIRecipParser) {
        *pError = "it does not export CreateIRecip, CreateIRecipList and CreateIRecipParser";
        return false;
    }
    return true;
}

#else

bool LoadRecipLibrary(const std::string& path, LoadedLibrary* pLib, std::string* pError, bool bSystemSearch)
{
    // A path without a slash makes dlopen search the system's library
    // folders instead of the current one.
    std::string where = !bSystemSearch && path.find('/') == std::string::npos ? "./" + path : path;
    void* h = dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* psz = dlerror();
        *pError = psz ? psz : "dlopen failed";
        return false;
    }
    pLib->pfnCreateIRecip = reinterpret_cast<PFN_CreateIRecip>(dlsym(h, "CreateIRecip"));
    pLib->pfnCreateIRecipList = reinterpret_cast<PFN_CreateIRecipList>(dlsym(h, "CreateIRecipList"));
    pLib->pfnCreateIRecipParser = reinterpret_cast<PFN_CreateIRecipParser>(dlsym(h, "CreateIRecipParser"));
    if (!pLib->pfnCreateIRecip || !pLib->pfnCreateIRecipList || !pLib->pfnCreateIRecipParser) {
        *pError = "it does not export CreateIRecip, CreateIRecipList and CreateIRecipParser";
        return false;
    }
    return true;
}

void RestrictDllSearch() {}

#endif
