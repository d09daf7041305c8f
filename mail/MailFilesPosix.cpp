// MailFilesPosix.cpp: MailFiles.h over POSIX calls; paths are bytes.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "MailFiles.h"

bool IsMailFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::FILE* OpenMailFile(const std::string& path, std::string* pError)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) *pError = std::strerror(errno);
    return file;
}

bool ListMailFolder(const std::string& path, const std::function<void(const std::string& name)>& fn)
{
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) continue;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            if (IsMailFolder(path + "/" + name)) continue;
        }
        try {
            fn(name);
        } catch (...) {
            closedir(dir);
            throw;
        }
    }
    closedir(dir);
    return true;
}
