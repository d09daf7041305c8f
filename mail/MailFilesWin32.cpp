// MailFilesWin32.cpp: MailFiles.h over the wide-character calls of
// Windows, the paths converted from UTF-8 and the names back to it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "MailFiles.h"

namespace {

// Gives the mail layer its file access on Windows: paths come in as UTF-8 and go to the system as
// UTF-16, and listed names return as UTF-8. A MailFolder holds no system handle; it keeps the
// folder's path with a closing separator in m_prefix, to which List and MailFolderFile::Open
// append. Its m_handle is just a mark, set to 0 once the folder was found, while that of
// MailFolderFile is a real descriptor of the C runtime.
std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

}  // namespace

bool IsMailFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::FILE* OpenMailFile(const std::string& path, std::string* pError)
{
    std::FILE* file = _wfopen(Wide(path).c_str(), L"rb");
    if (!file) *pError = std::strerror(errno);
    return file;
}

std::FILE* OpenScratchFile()
{
    // The runtime's tmpfile() writes to the root of the drive, which a
    // user may not write to: the user's temporary folder instead, the
    // file removed when closed ("D").
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    // A result above MAX_PATH is the size that would be needed, and folder then holds no usable
    // path.
    if (n == 0 || n > MAX_PATH) return nullptr;
    wchar_t path[MAX_PATH + 1];
    // With 0 as its number the call picks a free name and creates the file, which is why a failed
    // open below deletes it.
    if (GetTempFileNameW(folder, L"rml", 0, path) == 0) return nullptr;
    std::FILE* file = _wfopen(path, L"w+bD");
    if (!file) DeleteFileW(path);
    return file;
}

bool SeekMailFile(std::FILE* file, uint64_t offset)
{
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

MailFolder::MailFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    m_prefix = Wide(path);
    if (m_prefix.empty() || (m_prefix.back() != L'\\' && m_prefix.back() != L'/')) m_prefix += L'\\';
    m_handle = 0;
}

MailFolder::~MailFolder() = default;

bool MailFolder::IsOpen() const
{
    return m_handle >= 0;
}

bool MailFolder::List(const std::function<void(std::string_view name)>& fn) const
{
    if (m_handle < 0) return false;
    const std::wstring pattern = m_prefix + L"*";
    WIN32_FIND_DATAW data;
    // Without the short names, many entries to a call.
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
        find = FindFirstFileW(pattern.c_str(), &data);  // a system without those two
    // A pattern that matches nothing means no entries, not a failure: the result is true and fn is
    // not called.
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    std::string name;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The length of -1 makes n count the terminating null: a.eml gives 6, and fn gets 5 bytes.
        // An n of 1 is an empty name, 0 a failed conversion.
        const int n = WideCharToMultiByte(CP_UTF8, 0, data.cFileName, -1, nullptr, 0, nullptr, nullptr);
        if (n <= 1) continue;
        name.resize(static_cast<size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, data.cFileName, -1, &name[0], n, nullptr, nullptr);
        try {
            // The view points into name, which the next entry overwrites, so fn must copy what it
            // keeps.
            fn(std::string_view(name.data(), static_cast<size_t>(n - 1)));
        } catch (...) {
            FindClose(find);
            throw;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

bool MailFolderFile::Open(const MailFolder& folder, std::string_view name, std::string* pError)
{
    Close();
    m_path = folder.m_prefix;
    if (!name.empty()) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
        if (n > 0) {
            const size_t at = m_path.size();
            // The size was passed without a terminator, so n units are exactly the name, written
            // right behind the prefix.
            m_path.resize(at + static_cast<size_t>(n));
            MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), &m_path[at], n);
        }
    }
    // Binary mode hands over CR LF pairs and a Ctrl-Z byte as they are; text mode would change the
    // one and could stop at the other.
    const int fd = _wopen(m_path.c_str(), _O_RDONLY | _O_BINARY | _O_SEQUENTIAL);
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
    // _read returns its count as an int, so a request is held to 1 GiB, which fits; callers must
    // expect fewer bytes than they asked for.
    if (n > (1u << 30)) n = 1u << 30;
    return _read(static_cast<int>(m_handle), buf, static_cast<unsigned>(n));
}

void MailFolderFile::Close()
{
    if (m_handle >= 0) _close(static_cast<int>(m_handle));
    m_handle = -1;
}
