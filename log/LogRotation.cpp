// LogRotation.cpp: size-triggered rotation of the log file into numbered
// backups ("bk0", the most recent, to "bkf"), serialised across processes
// by a named mutex.
#include <cstdio>
#include <cstring>

#include "BuiltinLog.h"
#include "LogFuncs.h"

namespace {

const char kRotationMutex[] = "<Wren MusicalBackupsToControlLogFileSize Mutex>";
constexpr int kMaxBackups = 16;

struct WidePath {
    explicit WidePath(const char* path) { ok = plat::Utf8ToWide(path, sz, sizeof sz / sizeof sz[0]) > 0; }
    plat::WChar sz[kLogPathSize + 8];
    bool ok;
};

// The path with its extension replaced by "bk<k>"; a path without an
// extension gets one.
bool BackupPath(const char* path, int k, char* dst, size_t cbDst)
{
    const size_t dir = DirectoryLength(path);
    size_t stem = std::strlen(path);
    for (size_t i = stem; i > dir; --i)
        if (path[i - 1] == '.') {
            stem = i - 1;
            break;
        }
    char szExt[16];
    std::snprintf(szExt, sizeof szExt, ".bk%x", k);
    return JoinText(dst, cbDst, path, stem, szExt);
}

}  // namespace

int ControlLogFileSize(const char* path, int* pnWaitSteps)
{
    int ownSteps = kOpenRetries;
    int& waitSteps = pnWaitSteps ? *pnWaitSteps : ownSteps;
    const plat::MutexHandle hMutex = plat::OpenNamedMutex(kRotationMutex);
    if (hMutex == plat::kNoMutex) return kRotationLockFailed;

    // When another process is rotating, wait for it about as long as a
    // writer waits for the file, in the same steps and from the same
    // allowance, then look at the size again.
    int result = kRotationLockFailed;
    plat::MutexWait wait = plat::WaitNamedMutex(hMutex, 0);
    while (wait == plat::MutexWait::TimedOut && waitSteps > 0) {
        plat::SleepMs(kRetryMs);
        --waitSteps;
        wait = plat::WaitNamedMutex(hMutex, 0);
    }
    if (wait == plat::MutexWait::Acquired) {
        // Another writer may have rotated the file while we waited.
        WidePath wide(path);
        int64_t size = 0;
        if (!wide.ok || !plat::FileSize(wide.sz, &size)) size = 0;
        if (size < g_nErrLogMaxSize) {
            result = size == 0 ? kRotationDone : kRotationNotEmpty;
        } else {
            g_LogFuncs.Load();
            result = g_LogFuncs.RuRIRaz_MusicalBackups(path, g_nBackupCount);
            // A log still there at its size was not moved: it is kept, and
            // the failure is the log's to report.
            if (result != 0 && wide.ok && plat::FileSize(wide.sz, &size) && size >= g_nErrLogMaxSize)
                result = kRotationFailed;
        }
        plat::ReleaseNamedMutex(hMutex);
    }
    plat::CloseNamedMutex(hMutex);
    return result;
}

namespace builtin {

int RuRIRaz_MusicalBackups(const char* path, int count)
{
    if (count > kMaxBackups) count = kMaxBackups;
    // With nothing to delete or rename the log is gone all the same.
    int result = 0;
    bool bLogMoveFailed = false;
    for (int i = count; i >= 1; --i) {
        char szNewer[kLogPathSize + 8], szOlder[kLogPathSize + 8];
        if (!BackupPath(path, i - 1, szNewer, sizeof szNewer)) return -1;
        if (i > 1) {
            if (!BackupPath(path, i - 2, szOlder, sizeof szOlder)) return -1;
        } else if (!JoinText(szOlder, sizeof szOlder, path, std::strlen(path), "")) {
            return -1;
        }
        WidePath newer(szNewer), older(szOlder);
        if (!newer.ok || !older.ok) return -1;
        if (plat::FileExists(newer.sz)) result = plat::DeletePath(newer.sz) ? 0 : -1;
        if (plat::FileExists(older.sz)) {
            result = plat::RenamePath(older.sz, newer.sz) ? 0 : -1;
            if (i == 1 && result != 0) bLogMoveFailed = true;
        }
    }
    // A log that could not become backup 0 is kept: deleting it would lose
    // every line and leave no backup. Only with no backups to keep is the
    // log deleted.
    if (bLogMoveFailed) return -1;
    WidePath log(path);
    if (!log.ok) return -1;
    if (plat::FileExists(log.sz)) return plat::DeletePath(log.sz) ? 0 : -1;
    return result;
}

int RuRIRaz_ErrorLogDelete()
{
    g_LogFuncs.Load();
    EnsureLogFilePath();
    WidePath log(g_szLogFilePath);
    if (!log.ok || !plat::FileExists(log.sz)) return 0;
    // The raw option as last refreshed: 0 deletes the log without a backup.
    return g_LogFuncs.RuRIRaz_MusicalBackups(g_szLogFilePath, g_nErrLogBackups);
}

}  // namespace builtin
