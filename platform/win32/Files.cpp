// Files.cpp: profile files, file tests and the log file, over the Windows
// and C runtime services.
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <windows.h>

#include "../Platform.h"

namespace plat {

namespace {
// Both types are 16 bits wide on Windows, so only the pointer type changes and no text is copied.
const wchar_t* W(const WChar* s)
{
    return reinterpret_cast<const wchar_t*>(s);
}
}  // namespace

size_t ProfileRead(const WChar* section, const WChar* key, const WChar* def, WChar* dst, size_t cch, const WChar* file)
{
    // A missing key gives def, and a value too long for dst is cut and still terminated.
    return GetPrivateProfileStringW(W(section), W(key), W(def), reinterpret_cast<wchar_t*>(dst),
                                    static_cast<DWORD>(cch), W(file));
}

bool ProfileWrite(const WChar* section, const WChar* key, const WChar* value, const WChar* file)
{
    // A null value removes the key, and a null key the whole section.
    return WritePrivateProfileStringW(W(section), W(key), W(value), W(file)) != FALSE;
}

bool FileExists(const WChar* path)
{
    // Mode 0 asks only whether the path exists, so a directory passes too.
    return _waccess(W(path), 0) == 0;
}

bool FileSize(const WChar* path, int64_t* pcb)
{
    struct _stat64 st;
    if (_wstat64(W(path), &st) != 0) return false;
    *pcb = st.st_size;
    return true;
}

bool DeletePath(const WChar* path)
{
    return _wremove(W(path)) == 0;
}

bool RenamePath(const WChar* from, const WChar* to)
{
    // The runtime's rename fails when the target exists, so a caller must clear the name first.
    return _wrename(W(from), W(to)) == 0;
}

bool CreateNewFile(const WChar* path, const void* data, size_t cb)
{
    // CREATE_NEW makes the existence test and the creation one step: of two processes racing for a
    // name, one gets true.
    HANDLE h = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(h, data, static_cast<DWORD>(cb), &written, nullptr);
    CloseHandle(h);
    return true;
}

LogFileHandle OpenLogForAppend(const WChar* path, bool* pbHeld)
{
    if (pbHeld) *pbHeld = false;
    // Others may read while we write, nobody else may write: a second
    // writer's open fails and it retries.
    HANDLE h =
        CreateFileW(W(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Only another writer's hold is worth waiting for.
        const DWORD error = GetLastError();
        if (pbHeld) *pbHeld = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        return kNoLogFile;
    }
    // The handle opens at offset 0; without this move, writes would overwrite the start of an
    // existing log.
    SetFilePointer(h, 0, nullptr, FILE_END);
    return reinterpret_cast<LogFileHandle>(h);
}

bool WriteLog(LogFileHandle h, const void* data, size_t cb)
{
    DWORD written = 0;
    // A partial write counts as failure.
    return WriteFile(reinterpret_cast<HANDLE>(h), data, static_cast<DWORD>(cb), &written, nullptr) != FALSE &&
           written == cb;
}

bool LogPosition(LogFileHandle h, int64_t* pcb)
{
    // Moving by zero from the current place only reports the position.
    LARGE_INTEGER zero = {}, pos = {};
    if (!SetFilePointerEx(reinterpret_cast<HANDLE>(h), zero, &pos, FILE_CURRENT)) return false;
    *pcb = pos.QuadPart;
    return true;
}

bool TruncateLog(LogFileHandle h, int64_t cb)
{
    LARGE_INTEGER to;
    to.QuadPart = cb;
    // SetEndOfFile cuts at the file pointer, so the pointer must move first. It stays at the new
    // end, where the next WriteLog continues.
    return SetFilePointerEx(reinterpret_cast<HANDLE>(h), to, nullptr, FILE_BEGIN) &&
           SetEndOfFile(reinterpret_cast<HANDLE>(h));
}

void CloseLog(LogFileHandle h)
{
    CloseHandle(reinterpret_cast<HANDLE>(h));
}

namespace {
// Shared by all threads that sleep, so it is touched only by interlocked calls.
volatile LONG64 g_nSleptMs = 0;
}  // namespace

void SleepMs(unsigned ms)
{
    // Counts the time asked for, not the time measured.
    InterlockedExchangeAdd64(&g_nSleptMs, ms);
    Sleep(ms);
}

uint64_t SleptMs()
{
    // Swapping 0 for 0 changes nothing but reads all 64 bits at once, in a 32-bit process too.
    return static_cast<uint64_t>(InterlockedCompareExchange64(&g_nSleptMs, 0, 0));
}

}  // namespace plat
