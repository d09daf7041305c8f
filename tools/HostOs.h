// HostOs.h: everything the command asks of the operating system, so that the
// rest of tools/ is plain C++: finding and loading the library, the process's
// file descriptors, binary standard streams.
#ifndef RECIPLINE_TOOLS_HOSTOS_H
#define RECIPLINE_TOOLS_HOSTOS_H

#include <string>

#include "recipline.h"

// The three factories of a loaded library. The library stays loaded until
// the process ends: the objects it hands out live in it.
struct LoadedLibrary {
    PFN_CreateIRecip pfnCreateIRecip = nullptr;
    PFN_CreateIRecipList pfnCreateIRecipList = nullptr;
    PFN_CreateIRecipParser pfnCreateIRecipParser = nullptr;
};

// Paths are held as UTF-8 on Windows (converted to UTF-16 at each call, so
// that no folder name is lost to the code page) and as bytes elsewhere.

// A path given on the command line, in the process code page, as such a path.
std::string PathFromArgument(const char* pszArg);

// The folder that holds this executable, ending in a separator; empty when
// the executable's own path is unknown.
std::string ExecutableDirectory();

// The path named by the environment variable RECIPLINE_MODULE, or empty.
std::string LibraryFromEnvironment();

// Loads the library at path and looks up its three factories. On failure
// returns false and describes the reason in *pError. With bSystemSearch,
// path is a bare file name that the system's loader looks for in its own
// folders (ld.so's cache and paths; on Windows this program's folder and
// the system's, never the current folder); without it a bare name means
// the current folder.
bool LoadRecipLibrary(const std::string& path, LoadedLibrary* pLib, std::string* pError, bool bSystemSearch = false);

// On Windows, keeps the current folder out of the DLL search order for
// the rest of the process (SetDefaultDllDirectories, where the system has
// it), so that no DLL is ever taken from it; nothing elsewhere.
void RestrictDllSearch();

// Standard input, output and error carry bytes unchanged: on Windows they
// would otherwise turn "\n" into "\r\n" and stop reading at a ^Z byte.
void UseBinaryStandardStreams();

// Reads what standard input has, up to n bytes, straight from descriptor 0:
// a line as soon as a terminal delivers it, a chunk from a pipe or file.
// Returns the count, 0 at the end, -1 on an error.
long ReadStandardInput(char* buf, size_t n);

// Thin wrappers over dup, dup2 and close, and a descriptor open for writing
// on the null device (-1 when it cannot be opened).
int DuplicateFd(int fd);
bool RedirectFd(int fromFd, int toFd);
void CloseFd(int fd);
int OpenNullDeviceFd();

// Sets a variable in this process's environment, where a module loaded
// afterwards reads it (on Windows the kernel's block, which is what the
// library reads; the C runtime's copy is left as it was).
void SetEnvironmentValue(const char* pszName, const char* pszValue);

#if defined(_WIN32)
// UTF-16 text of the Windows API, as UTF-8; empty when it cannot be
// converted.
std::string Utf8FromWide(const std::wstring& wide);
#endif

#endif
