// InputOs.h: the operating-system calls of the command's input side: its
// arguments as UTF-8, files opened by UTF-8 path, whether standard error
// is a terminal. InputOsPosix.cpp and InputOsWin32.cpp implement it; the
// build takes one. Any thread may call these functions.
#ifndef RECIPLINE_TOOLS_INPUTOS_H
#define RECIPLINE_TOOLS_INPUTOS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The command's arguments without the program's name. On Windows they are
// read from the process's UTF-16 command line and given as UTF-8, so that
// no character is lost to the code page before the command sees it;
// elsewhere they are argv's bytes.
std::vector<std::string> CommandArguments(int argc, char** argv);

// Opens a file for reading bytes, its path in UTF-8 on Windows; null when
// it cannot be opened, with the reason in *pError.
std::FILE* OpenInputFile(const std::string& path, std::string* pError);

// The size of an open file, when it is a regular file.
bool InputFileSize(std::FILE* file, uint64_t* pSize);

bool StandardErrorIsTerminal();

#endif
