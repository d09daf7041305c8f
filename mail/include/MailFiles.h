// MailFiles.h: the file-system calls of the message readers: files opened
// and folders listed by UTF-8 path (UTF-16 on Windows underneath, so that
// no character is lost to the code page). MailFilesPosix.cpp and
// MailFilesWin32.cpp implement it; the build takes one. Any thread may
// call these functions.
#ifndef RECIPLINE_MAIL_MAILFILES_H
#define RECIPLINE_MAIL_MAILFILES_H

#include <cstdio>
#include <functional>
#include <string>

// True when the path names a folder (following links).
bool IsMailFolder(const std::string& path);

// Opens a file for reading bytes; null when it cannot be opened, with the
// reason in *pError.
std::FILE* OpenMailFile(const std::string& path, std::string* pError);

// Calls fn with the name of each entry of a folder that is not a folder
// itself ("." and ".." never), in no particular order; false when the
// folder cannot be read.
bool ListMailFolder(const std::string& path, const std::function<void(const std::string& name)>& fn);

#endif
