// Files.cpp: file tests and the log file. A log writer holds an exclusive
// flock on its descriptor, taken without waiting, so a second writer's open
// fails whether it is another process or another thread of this one (each
// open has a lock of its own); readers take no lock and are not kept out.
// While the lock is held nobody else writes, so a line that could not be
// written whole can be cut off again.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "../Platform.h"
#include "FileMode.h"
#include "FileSizeLimit.h"

namespace plat {

namespace {

struct NarrowPath {
    explicit NarrowPath(const WChar* path) { ok = WideToUtf8(path, sz, sizeof sz) > 0; }
    char sz[PATH_MAX * 2];
    bool ok;
};

}  // namespace

bool FileExists(const WChar* path)
{
    NarrowPath p(path);
    return p.ok && access(p.sz, F_OK) == 0;
}

bool FileSize(const WChar* path, int64_t* pcb)
{
    NarrowPath p(path);
    struct stat st;
    if (!p.ok || stat(p.sz, &st) != 0) return false;
    *pcb = st.st_size;
    return true;
}

bool DeletePath(const WChar* path)
{
    NarrowPath p(path);
    return p.ok && unlink(p.sz) == 0;
}

bool RenamePath(const WChar* from, const WChar* to)
{
    NarrowPath f(from), t(to);
    // As on Windows, a rename never replaces an existing file.
    if (!f.ok || !t.ok || access(t.sz, F_OK) == 0) return false;
    return rename(f.sz, t.sz) == 0;
}

bool CreateNewFile(const WChar* path, const void* data, size_t cb)
{
    NarrowPath p(path);
    if (!p.ok) return false;
    // The file appears with its bytes already in it: they are written to a
    // temporary file that is then linked in under the name, which fails if
    // the name exists. Made empty and filled afterwards, it could be read
    // (and rewritten without the bytes) by another writer in between.
    char szTemp[sizeof p.sz + 8];
    const int len = std::snprintf(szTemp, sizeof szTemp, "%s.XXXXXX", p.sz);
    if (len > 0 && static_cast<size_t>(len) < sizeof szTemp) {
        const int fd = mkostemp(szTemp, O_CLOEXEC);
        if (fd >= 0) {
            bool ok = posix::WithinFileSizeLimit(fd, cb);
            for (size_t done = 0; ok && done < cb;) {
                const ssize_t n = write(fd, static_cast<const char*>(data) + done, cb - done);
                if (n < 0 && errno == EINTR) continue;
                ok = n > 0;
                if (ok) done += static_cast<size_t>(n);
            }
            fchmod(fd, posix::NewFileMode());
            close(fd);
            int rc = -1, err = 0;
            if (ok) {
                rc = link(szTemp, p.sz);
                err = errno;
            }
            unlink(szTemp);
            if (rc == 0) return true;
            if (ok && err == EEXIST) return false;
            // No hard links on this file system: make it in place.
        }
    }
    const int fd = open(p.sz, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The bytes are best effort.
    if (posix::WithinFileSizeLimit(fd, cb) && write(fd, data, cb) < 0) {
    }
    close(fd);
    return true;
}

LogFileHandle OpenLogForAppend(const WChar* path, bool* pbHeld)
{
    if (pbHeld) *pbHeld = false;
    NarrowPath p(path);
    if (!p.ok) return kNoLogFile;
    int fd;
    while ((fd = open(p.sz, O_WRONLY | O_CREAT | O_CLOEXEC, 0666)) < 0 && errno == EINTR) {
    }
    if (fd < 0) return kNoLogFile;
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // Only another writer's lock is worth waiting for.
        if (pbHeld) *pbHeld = errno == EWOULDBLOCK;
        close(fd);
        return kNoLogFile;
    }
    lseek(fd, 0, SEEK_END);
    return fd;
}

bool WriteLog(LogFileHandle h, const void* data, size_t cb)
{
    const int fd = static_cast<int>(h);
    if (!posix::WithinFileSizeLimit(fd, cb)) return false;
    const char* p = static_cast<const char*>(data);
    while (cb > 0) {
        const ssize_t n = write(fd, p, cb);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        cb -= static_cast<size_t>(n);
    }
    return true;
}

bool LogPosition(LogFileHandle h, int64_t* pcb)
{
    const off_t pos = lseek(static_cast<int>(h), 0, SEEK_CUR);
    if (pos < 0) return false;
    *pcb = pos;
    return true;
}

bool TruncateLog(LogFileHandle h, int64_t cb)
{
    const int fd = static_cast<int>(h);
    int rc;
    while ((rc = ftruncate(fd, static_cast<off_t>(cb))) != 0 && errno == EINTR) {
    }
    return rc == 0 && lseek(fd, static_cast<off_t>(cb), SEEK_SET) == static_cast<off_t>(cb);
}

void CloseLog(LogFileHandle h)
{
    close(static_cast<int>(h));
}

namespace {
std::atomic<uint64_t> g_nSleptMs{0};
}  // namespace

void SleepMs(unsigned ms)
{
    g_nSleptMs += ms;
    struct timespec ts = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

uint64_t SleptMs()
{
    return g_nSleptMs.load();
}

}  // namespace plat
