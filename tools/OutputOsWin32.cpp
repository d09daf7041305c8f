// OutputOsWin32.cpp: the output side on Windows, through the msvcrt the
// library shares and the Windows API.
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cwchar>
#include <vector>

#include "HostOs.h"
#include "OutputOs.h"

int OpenCaptureFd()
{
    // msvcrt's tmpfile writes to the drive's root folder, which a user may
    // not be allowed to; the user's temporary folder is theirs.
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"rcl", 0, path)) return -1;
    return _wopen(path, _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_TRUNC, _S_IREAD | _S_IWRITE);
}

bool TakeCapturedBytes(int fd, std::string* pBytes)
{
    pBytes->clear();
    long size = _lseek(fd, 0, SEEK_END);
    if (size < 0 || _lseek(fd, 0, SEEK_SET) < 0) return false;
    std::vector<char> buf(1 << 14);
    for (long left = size; left > 0;) {
        int got = _read(fd, buf.data(), static_cast<unsigned>(buf.size()));
        if (got <= 0) break;
        pBytes->append(buf.data(), static_cast<size_t>(got));
        left -= got;
    }
    return _chsize(fd, 0) == 0 && _lseek(fd, 0, SEEK_SET) == 0;
}

std::string LoadedModulePath(const LoadedLibrary& lib)
{
    HMODULE h = nullptr;
    if (!lib.pfnCreateIRecipParser ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(lib.pfnCreateIRecipParser)), &h)) {
        return std::string();
    }
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(h, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::string();
        if (n < path.size()) return Utf8FromWide(std::wstring(path.data(), n));
        path.resize(path.size() * 2);
    }
}

std::string ModuleFileVersion(const std::string& path)
{
    // A DLL's name carries no version; its version resource does
    // (platform/win32/version.rc.in): the FileVersion text of its first
    // translation.
    const std::wstring widePath = WideFromCodePage(path, CP_UTF8);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(widePath.c_str(), &handle);
    if (size == 0) return std::string();
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(widePath.c_str(), 0, size, info.data())) return std::string();
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* pTranslation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pTranslation), &length) ||
        length < sizeof(Translation)) {
        return std::string();
    }
    wchar_t key[64];
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", pTranslation->language, pTranslation->codePage);
    wchar_t* pValue = nullptr;
    if (!VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&pValue), &length) || length == 0)
        return std::string();
    std::wstring value(pValue, length);
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return Utf8FromWide(value);
}

bool IsBrokenPipe(int error)
{
    // msvcrt gives EPIPE for ERROR_BROKEN_PIPE, EINVAL for ERROR_NO_DATA
    // (the pipe is being closed).
    return error == EPIPE || error == EINVAL;
}
