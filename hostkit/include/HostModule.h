// HostModule.h: the library loaded at run time, as a host loads it: by
// path, its three factories found by their undecorated names.
//
// Plain functions; any thread may call them.
#ifndef RECIPLINE_HOSTKIT_HOSTMODULE_H
#define RECIPLINE_HOSTKIT_HOSTMODULE_H

#include <string>

#include "HostLibrary.h"

// Paths are UTF-8 on Windows (converted to UTF-16 at the call, so that no
// folder name is lost to the code page) and bytes elsewhere.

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

#if defined(_WIN32)
// UTF-16 text of the Windows API, as UTF-8; empty when it cannot be
// converted.
std::string Utf8FromWide(const std::wstring& wide);
// Text in the code page (CP_UTF8, CP_ACP...) as UTF-16; empty when it
// cannot be converted.
std::wstring WideFromCodePage(const std::string& text, unsigned codePage);
#endif

#endif
