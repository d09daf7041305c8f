// MailFilesWin32.cpp: MailFiles.h over the wide-character calls of
// Windows, the paths converted from UTF-8 and the names back to it.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "MailFiles.h"

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

std::string Narrow(const wchar_t* wide)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], n, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(n - 1));
    return utf8;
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

bool ListMailFolder(const std::string& path, const std::function<void(const std::string& name)>& fn)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Wide(path + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        try {
            fn(Narrow(data.cFileName));
        } catch (...) {
            FindClose(find);
            throw;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}
