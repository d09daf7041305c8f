// HostOs.cpp: the operating-system calls of the command, for POSIX systems
// and for Windows (built with mingw-w64, run natively or under Wine).
#include "HostOs.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#if defined(_WIN32)

std::string PathFromArgument(const char* pszArg)
{
    // The narrow argument is widened from the ANSI code page first, because UTF-16 is the common
    // step between that code page and UTF-8.
    return Utf8FromWide(WideFromCodePage(pszArg, CP_ACP));
}

std::string ExecutableDirectory()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::string();
        // A result equal to the buffer size means the path was cut off, so only a shorter one is
        // taken; otherwise the buffer doubles and the call is repeated.
        if (n < path.size()) {
            std::wstring exe(path.data(), n);
            size_t slash = exe.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::string() : Utf8FromWide(exe.substr(0, slash + 1));
        }
        path.resize(path.size() * 2);
    }
}

std::string LibraryFromEnvironment()
{
    const wchar_t* psz = _wgetenv(L"RECIPLINE_MODULE");
    return psz ? Utf8FromWide(psz) : std::string();
}

void UseBinaryStandardStreams()
{
    // The library writes through the same msvcrt stdout, so it sees the
    // same mode.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

long ReadStandardInput(char* buf, size_t n)
{
    // _read takes an unsigned count and returns an int, so one call asks for at most 0x10000000
    // bytes (256 MiB). A larger n gives a short read, not an error.
    return _read(0, buf, static_cast<unsigned>(n > 0x10000000 ? 0x10000000 : n));
}

int DuplicateFd(int fd)
{
    return _dup(fd);
}

bool RedirectFd(int fromFd, int toFd)
{
    // Microsoft's _dup2 returns 0 on success, where the POSIX dup2 returns the new descriptor;
    // hence the different test in the POSIX half.
    return _dup2(fromFd, toFd) == 0;
}

void CloseFd(int fd)
{
    _close(fd);
}

int OpenNullDeviceFd()
{
    return _open("NUL", _O_WRONLY | _O_BINARY);
}

void SetEnvironmentValue(const char* pszName, const char* pszValue)
{
    SetEnvironmentVariableA(pszName, pszValue);
}

#else

std::string PathFromArgument(const char* pszArg)
{
    return pszArg;
}

std::string ExecutableDirectory()
{
    std::vector<char> path(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return std::string();
        // readlink adds no terminating zero and cuts a long target without an error. A count that
        // fills the buffer may therefore be a cut path, and is retried with twice the room.
        if (static_cast<size_t>(n) < path.size()) {
            std::string exe(path.data(), static_cast<size_t>(n));
            size_t slash = exe.rfind('/');
            return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
        }
        path.resize(path.size() * 2);
    }
}

std::string LibraryFromEnvironment()
{
    const char* psz = std::getenv("RECIPLINE_MODULE");
    return psz ? std::string(psz) : std::string();
}

void UseBinaryStandardStreams() {}

long ReadStandardInput(char* buf, size_t n)
{
    for (;;) {
        ssize_t got = read(0, buf, n);
        // A signal that arrives before any data makes read fail with EINTR, which is neither an
        // end nor a fault, so the read is repeated.
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

int DuplicateFd(int fd)
{
    return dup(fd);
}

bool RedirectFd(int fromFd, int toFd)
{
    return dup2(fromFd, toFd) >= 0;
}

void CloseFd(int fd)
{
    close(fd);
}

int OpenNullDeviceFd()
{
    // Close-on-exec applies to this descriptor alone: a copy that dup2 puts on another number does
    // not inherit the flag.
    return open("/dev/null", O_WRONLY | O_CLOEXEC);
}

void SetEnvironmentValue(const char* pszName, const char* pszValue)
{
    // The last argument makes setenv replace a value that is already there.
    setenv(pszName, pszValue, 1);
}

#endif
