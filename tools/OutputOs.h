// OutputOs.h: the operating-system calls of the command's output side: a
// file that catches what the library prints during a call, where the
// loaded module's file is, and what a failed write to standard output
// means. OutputOsPosix.cpp and OutputOsWin32.cpp implement it; the build
// takes one. Only the command's one thread calls these.
#ifndef RECIPLINE_TOOLS_OUTPUTOS_H
#define RECIPLINE_TOOLS_OUTPUTOS_H

#include <string>

#include "HostOs.h"

// A descriptor open for reading and writing on a temporary file that
// goes away when the process ends; -1 when none can be made.
int OpenCaptureFd();

// Everything written to the capture file since the last call, which
// empties it. False when it cannot be read.
bool TakeCapturedBytes(int fd, std::string* pBytes);

// The full path of the file the library was loaded from, and its version:
// on Linux the one its name carries (librecipline.so.1.0.1 gives 1.0.1),
// on Windows the FileVersion of its version resource; empty when the file
// carries none.
std::string LoadedModulePath(const LoadedLibrary& lib);
std::string ModuleFileVersion(const std::string& path);

// Whether errno after a failed write says the reader of a pipe has gone.
// (On POSIX systems SIGPIPE ends the process quietly first, as it ends
// the tools beside it, unless the parent set it to be ignored.)
bool IsBrokenPipe(int error);

#endif
