// MailFiles.h: the file-system calls of the message readers: files opened
// and folders listed by UTF-8 path (UTF-16 on Windows underneath, so that
// no character is lost to the code page). MailFilesPosix.cpp and
// MailFilesWin32.cpp implement it; the build takes one. Any thread may
// call the functions; a MailFolder or MailFolderFile belongs to one thread
// at a time.
#ifndef RECIPLINE_MAIL_MAILFILES_H
#define RECIPLINE_MAIL_MAILFILES_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// True when the path names a folder (following links).
bool IsMailFolder(const std::string& path);

// Opens a file for reading bytes; null when it cannot be opened, with the
// reason in *pError.
std::FILE* OpenMailFile(const std::string& path, std::string* pError);

// A temporary file for reading and writing bytes (in TMPDIR or /tmp; the
// user's temporary folder on Windows), removed when closed; null when
// none can be made.
std::FILE* OpenScratchFile();

// Moves a file's position to offset bytes from its start (past 2 GB too);
// false on a failure.
bool SeekMailFile(std::FILE* file, uint64_t offset);

// A folder opened once, so that its files are listed and opened by name
// alone (relative to the folder: no path is looked up anew for each).
class MailFolder {
public:
    explicit MailFolder(const std::string& path);
    ~MailFolder();
    MailFolder(const MailFolder&) = delete;
    MailFolder& operator=(const MailFolder&) = delete;

    // False when the folder cannot be opened.
    bool IsOpen() const;

    // Calls fn with the name of each entry that is not a folder itself
    // ("." and ".." never), in no particular order; the name is valid
    // during the call only. False when the folder cannot be read.
    bool List(const std::function<void(std::string_view name)>& fn) const;

private:
    friend class MailFolderFile;
    intptr_t m_handle = -1;  // the folder's descriptor (POSIX)
    std::wstring m_prefix;   // the folder's path with its separator (Windows)
};

// One file of a MailFolder, open for reading bytes.
class MailFolderFile {
public:
    MailFolderFile() = default;
    ~MailFolderFile() { Close(); }
    MailFolderFile(const MailFolderFile&) = delete;
    MailFolderFile& operator=(const MailFolderFile&) = delete;

    // Opens the file name of the folder (closing the one open before);
    // false when it cannot be opened, with the reason in *pError.
    bool Open(const MailFolder& folder, std::string_view name, std::string* pError);
    // Up to n bytes: the count, 0 at the end, -1 on an error.
    long Read(char* buf, size_t n);
    void Close();

private:
    intptr_t m_handle = -1;
    // The name ended by a NUL (POSIX), the whole path (Windows): kept
    // between files, so that opening one allocates nothing.
    std::string m_name;
    std::wstring m_path;
};

#endif
