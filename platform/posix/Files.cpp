// Files.cpp: file tests and the log file. A log writer holds an exclusive
// flock on its descriptor, taken without waiting, so a second writer's open
// fails whether it is another process or another thread of this one (each
// open has a lock of its own); readers take no lock and are not kept out.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "../Platform.h"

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
    const int fd = open(p.sz, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (write(fd, data, cb) < 0) { /* the mark is best effort */ }
    close(fd);
    return true;
}

LogFileHandle OpenLogForAppend(const WChar* path)
{
    NarrowPath p(path);
    if (!p.ok) return kNoLogFile;
    const int fd = open(p.sz, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return kNoLogFile;
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (rc != 0) {
        close(fd);
        return kNoLogFile;
    }
    lseek(fd, 0, SEEK_END);
    return fd;
}

void WriteLog(LogFileHandle h, const void* data, size_t cb)
{
    const char* p = static_cast<const char*>(data);
    while (cb > 0) {
        const ssize_t n = write(static_cast<int>(h), p, cb);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        cb -= static_cast<size_t>(n);
    }
}

void CloseLog(LogFileHandle h) { close(static_cast<int>(h)); }

void SleepMs(unsigned ms)
{
    struct timespec ts = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

}  // namespace plat
