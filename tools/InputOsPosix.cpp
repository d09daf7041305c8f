// InputOsPosix.cpp: the input side's system calls on POSIX systems.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "InputOs.h"

// Passes arguments and paths through as plain bytes and asks the system about open files and
// standard error; argc must be at least 1.
std::vector<std::string> CommandArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::FILE* OpenInputFile(const std::string& path, std::string* pError)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) *pError = std::strerror(errno);
    return file;
}

bool InputFileSize(std::FILE* file, uint64_t* pSize)
{
    struct stat st;
    // Pipes and terminals have no meaningful size, so they return false and leave *pSize
    // untouched.
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *pSize = static_cast<uint64_t>(st.st_size);
    return true;
}

bool StandardErrorIsTerminal()
{
    return isatty(2) == 1;
}
