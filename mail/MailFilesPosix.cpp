// MailFilesPosix.cpp: MailFiles.h over POSIX calls; paths are bytes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "MailFiles.h"

// Gives the mail layer its file access through POSIX calls: single files and a scratch file as
// stdio streams, a folder and the files in it as descriptors. MailFolder holds its directory open,
// and List and MailFolderFile::Open work relative to that descriptor, so they stay with the same
// directory even when it is renamed. A handle below zero means not open.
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

std::FILE* OpenScratchFile()
{
    // In TMPDIR, which tmpfile() passes over; unlinked at once, so that
    // nothing is left behind however the process ends.
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/recipline-XXXXXX";
    // mkostemp writes the name it chose over the X's in path, which unlink then uses.
    const int fd = mkostemp(&path[0], O_CLOEXEC);
    if (fd < 0) return nullptr;
    unlink(path.c_str());
    std::FILE* file = fdopen(fd, "w+b");
    // fdopen takes the descriptor over only when it succeeds.
    if (!file) close(fd);
    return file;
}

bool SeekMailFile(std::FILE* file, uint64_t offset)
{
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

MailFolder::MailFolder(const std::string& path)
{
    m_handle = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

MailFolder::~MailFolder()
{
    if (m_handle >= 0) close(static_cast<int>(m_handle));
}

bool MailFolder::IsOpen() const
{
    return m_handle >= 0;
}

bool MailFolder::List(const std::function<void(std::string_view name)>& fn) const
{
    if (m_handle < 0) return false;
    // A descriptor of its own, so that each listing starts at the beginning.
    const int fd = openat(static_cast<int>(m_handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        // fdopendir did not take fd over; after a success closedir closes it together with dir.
        close(fd);
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        if (entry->d_type == DT_DIR) continue;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            // The flags of 0 follow a link, so one that leads to a folder is skipped; one that
            // leads nowhere fails the call and is listed.
            if (fstatat(static_cast<int>(m_handle), name, &st, 0) == 0 && S_ISDIR(st.st_mode)) continue;
        }
        try {
            // The view points into readdir's entry, so fn must copy a name it wants to keep.
            fn(std::string_view(name));
        } catch (...) {
            closedir(dir);
            throw;
        }
    }
    closedir(dir);
    return true;
}

bool MailFolderFile::Open(const MailFolder& folder, std::string_view name, std::string* pError)
{
    Close();
    // openat needs a terminated string, which a string_view does not promise.
    m_name.assign(name.data(), name.size());
    int fd;
    while ((fd = openat(static_cast<int>(folder.m_handle), m_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 &&
           errno == EINTR) {
    }
    if (fd < 0) {
        *pError = std::strerror(errno);
        return false;
    }
    m_handle = fd;
    return true;
}

long MailFolderFile::Read(char* buf, size_t n)
{
    if (m_handle < 0) return -1;
    ssize_t got;
    // A read broken off by a signal before it got any data is made again, so -1 stands for a real
    // error.
    while ((got = read(static_cast<int>(m_handle), buf, n)) < 0 && errno == EINTR) {
    }
    return static_cast<long>(got);
}

void MailFolderFile::Close()
{
    if (m_handle >= 0) close(static_cast<int>(m_handle));
    // Makes a second Close do nothing, which lets Open call it in either state.
    m_handle = -1;
}
