// Mutex.cpp: a named mutex across processes as an flock on a lock file
// whose name is derived from the mutex name. The kernel drops the lock
// when its holder dies, as Windows abandons a mutex. Each open has its own
// descriptor, so two threads of one process exclude each other too.
//
// The lock file lies in $TMPDIR (or /tmp) as "recipline-<name>.lock", with
// every character of the name other than letters, digits, '.', '-' and '_'
// replaced by '_'. Whichever user makes it, every other user must be able
// to lock it, or rotation would stop for them: see LockFile.h.
#include <errno.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../Platform.h"
#include "LockFile.h"

namespace plat {

MutexHandle OpenNamedMutex(const char* name)
{
    const char* dir = getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    char szName[256];
    size_t n = 0;
    for (const char* p = name; *p && n + 1 < sizeof szName; ++p) {
        const char c = *p;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        szName[n++] = keep ? c : '_';
    }
    szName[n] = 0;
    char szPath[1024];
    const int len = std::snprintf(szPath, sizeof szPath, "%s/recipline-%s.lock", dir, szName);
    if (len < 0 || static_cast<size_t>(len) >= sizeof szPath) return kNoMutex;
    const int fd = posix::OpenLockFile(szPath);
    return fd < 0 ? kNoMutex : fd;
}

MutexWait WaitNamedMutex(MutexHandle h, unsigned ms)
{
    // flock has no time-out of its own: poll.
    const unsigned kStepMs = 5;
    for (unsigned waited = 0;; waited += kStepMs) {
        if (flock(static_cast<int>(h), LOCK_EX | LOCK_NB) == 0) return MutexWait::Acquired;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return MutexWait::Failed;
        if (waited >= ms) return MutexWait::TimedOut;
        SleepMs(kStepMs);
    }
}

void ReleaseNamedMutex(MutexHandle h)
{
    flock(static_cast<int>(h), LOCK_UN);
}

void CloseNamedMutex(MutexHandle h)
{
    close(static_cast<int>(h));
}

}  // namespace plat
