// LockFile.h: opening a lock file that every user who shares it can lock;
// used by posix/ only (the named mutex, the INI writer).
//
// flock needs only a descriptor open for reading, so the file is opened
// read-only: whoever made it, and with whatever mode, anyone who may read
// it can lock it. A file we make is set to 0666 whatever the umask, so that
// older writers that open it for writing are not kept out either. An
// existing file is opened without O_CREAT first, as a sticky directory
// with protected_regular refuses O_CREAT on another user's file. Links are
// never followed and only a regular file is taken: a name planted in a
// shared directory cannot make us create or lock a file elsewhere, nor
// block on a FIFO.
#ifndef RECIPLINE_PLATFORM_POSIX_LOCKFILE_H
#define RECIPLINE_PLATFORM_POSIX_LOCKFILE_H

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace posix {

// The descriptor, or -1 (errno tells why).
inline int OpenLockFile(const char* path)
{
    const int kFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = -1;
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        fd = open(path, kFlags);
        if (fd >= 0 || errno != ENOENT) break;
        fd = open(path, kFlags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            fchmod(fd, 0666);
        } else if (errno != EEXIST) {
            return -1;
        }
        // EEXIST: another process made it just now; open it as it is.
    }
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace posix
}  // namespace plat

#endif
