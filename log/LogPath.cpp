// LogPath.cpp: where the log file is, and the path entries that change it.
#include <cstring>
#include <mutex>

#include "BuiltinLog.h"

char g_szLogFilePath[kLogPathSize] = "";

namespace {

// Guards the fill and the changes of g_szLogFilePath, so that threads that
// need the default at once do not write it over each other.
std::mutex g_LogPathMutex;

class CPathLock {
public:
    CPathLock() : m_lock(g_LogPathMutex, std::defer_lock)
    {
        try {
            m_lock.lock();
        } catch (const std::exception&) {
        }
    }

private:
    std::unique_lock<std::mutex> m_lock;
};

void SetDefaultLogFilePathLocked()
{
    char szExe[kLogPathSize];
    if (!plat::ExecutablePath(szExe, sizeof szExe)) return;
    JoinText(g_szLogFilePath, sizeof g_szLogFilePath, szExe, DirectoryLength(szExe), "DiVuzav.log");
}

}  // namespace

size_t DirectoryLength(const char* path)
{
    size_t n = plat::DriveLength(path);
    for (size_t i = n; path[i]; ++i)
        if (plat::IsPathSeparator(path[i])) n = i + 1;
    return n;
}

bool JoinText(char* dst, size_t cbDst, const char* a, size_t cbA, const char* b)
{
    const size_t cbB = std::strlen(b);
    if (cbA + cbB >= cbDst) return false;
    std::memmove(dst, a, cbA);
    std::memcpy(dst + cbA, b, cbB + 1);
    return true;
}

void SetDefaultLogFilePath()
{
    CPathLock lock;
    SetDefaultLogFilePathLocked();
}

void EnsureLogFilePath()
{
    CPathLock lock;
    if (!g_szLogFilePath[0]) SetDefaultLogFilePathLocked();
}

namespace builtin {

void RuRIRaz_SetLogFileName(const char* name)
{
    CPathLock lock;
    if (!g_szLogFilePath[0]) SetDefaultLogFilePathLocked();
    char szPath[kLogPathSize];
    if (JoinText(szPath, sizeof szPath, g_szLogFilePath, DirectoryLength(g_szLogFilePath), name))
        std::memcpy(g_szLogFilePath, szPath, sizeof szPath);
}

void RuRIRaz_SetLogFilePath(const char* path)
{
    CPathLock lock;
    // A path cut to fit would name some other file: keep the current one.
    JoinText(g_szLogFilePath, sizeof g_szLogFilePath, path, std::strlen(path), "");
}

const char* RuRIRaz_GetLogFilePath()
{
    CPathLock lock;
    if (!g_szLogFilePath[0]) SetDefaultLogFilePathLocked();
    return g_szLogFilePath;
}

}  // namespace builtin
