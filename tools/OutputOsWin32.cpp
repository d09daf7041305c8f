// OutputOsWin32.cpp: the output side on Windows, through the msvcrt the
// library shares and the Windows API.
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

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

std::string ModuleFileVersion(const std::string&)
{
    // The DLL carries no version resource; its name, no version.
    return std::string();
}

bool IsBrokenPipe(int error)
{
    // msvcrt gives EPIPE for ERROR_BROKEN_PIPE, EINVAL for ERROR_NO_DATA
    // (the pipe is being closed).
    return error == EPIPE || error == EINVAL;
}
