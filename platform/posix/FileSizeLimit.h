// FileSizeLimit.h: keeping writes inside the process's file-size limit;
// used by posix/ only.
//
// A write that would pass RLIMIT_FSIZE makes the kernel send SIGXFSZ, whose
// default action ends the process: a library must not let its log or its
// option file end the host. The write is therefore not tried when it would
// pass the limit. Blocking the signal around the write instead would leave
// it pending, to end the host when unblocked, unless we took it with
// sigtimedwait, which could swallow one the host raised itself; and changing
// its disposition is the host's business. The limit is the process's own, so
// reading it just before the write is exact, save for a host that changes
// it from another thread at that moment.
#ifndef RECIPLINE_PLATFORM_POSIX_FILESIZELIMIT_H
#define RECIPLINE_PLATFORM_POSIX_FILESIZELIMIT_H

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace plat {
namespace posix {

// True when cb bytes written at fd's position stay within the limit. The
// limit applies to regular files only.
inline bool WithinFileSizeLimit(int fd, size_t cb)
{
    struct rlimit rl;
    if (getrlimit(RLIMIT_FSIZE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return true;
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return true;
    const off_t pos = lseek(fd, 0, SEEK_CUR);
    if (pos < 0) return false;
    return static_cast<uint64_t>(pos) + cb <= static_cast<uint64_t>(rl.rlim_cur);
}

}  // namespace posix
}  // namespace plat

#endif
