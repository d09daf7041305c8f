// OutputOsPosix.cpp: the output side on POSIX systems.
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "OutputOs.h"

// Keeps captured output in a temporary file that is emptied after each reading, and finds the
// library's file and version from the address of one of its functions.
int OpenCaptureFd()
{
    // tmpfile's file is unlinked already; it stays open for the whole run.
    std::FILE* file = std::tmpfile();
    return file ? fileno(file) : -1;
}

bool TakeCapturedBytes(int fd, std::string* pBytes)
{
    pBytes->clear();
    off_t size = lseek(fd, 0, SEEK_END);
    if (size < 0 || lseek(fd, 0, SEEK_SET) < 0) return false;
    std::vector<char> buf(1 << 14);
    for (off_t left = size; left > 0;) {
        ssize_t got = read(fd, buf.data(), buf.size());
        // A signal may interrupt the read before any byte arrives; it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pBytes->append(buf.data(), static_cast<size_t>(got));
        left -= got;
    }
    // Truncating does not move the offset; without the seek the next write would leave a gap of
    // zero bytes.
    return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0;
}

std::string LoadedModulePath(const LoadedLibrary& lib)
{
    Dl_info info{};
    if (!lib.pfnCreateIRecipParser || !dladdr(reinterpret_cast<void*>(lib.pfnCreateIRecipParser), &info) ||
        !info.dli_fname) {
        return std::string();
    }
    // Resolves symbolic links, so that librecipline.so.1 can lead to the full name whose version
    // is wanted.
    char* pszReal = realpath(info.dli_fname, nullptr);
    std::string path = pszReal ? pszReal : info.dli_fname;
    free(pszReal);
    return path;
}

std::string ModuleFileVersion(const std::string& path)
{
    size_t so = path.rfind(".so.");
    // A slash after the match means that .so. stood in a folder's name.
    if (so == std::string::npos || path.find('/', so) != std::string::npos) return std::string();
    return path.substr(so + 4);
}

bool IsBrokenPipe(int error)
{
    return error == EPIPE;
}
