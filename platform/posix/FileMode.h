// FileMode.h: the mode a file we make gets; used by posix/ only.
//
// Files made through mkstemp start as 0600 and are renamed or linked into
// place, so the umask that open(..., 0666) would have applied must be
// applied by hand. umask() cannot be read without setting it for every
// thread at once, so it is read from /proc; 022 when that is not there.
#ifndef RECIPLINE_PLATFORM_POSIX_FILEMODE_H
#define RECIPLINE_PLATFORM_POSIX_FILEMODE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace posix {

inline mode_t NewFileMode()
{
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
                break;
            }
        std::fclose(f);
    }
    return 0666 & ~mask;
}

}  // namespace posix
}  // namespace plat

#endif
