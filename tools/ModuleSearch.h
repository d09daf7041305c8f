// ModuleSearch.h: where the command looks for the library it loads.
#ifndef RECIPLINE_TOOLS_MODULESEARCH_H
#define RECIPLINE_TOOLS_MODULESEARCH_H

#include <string>

#include "HostLibrary.h"

// Loads the library and its three factories. A non-empty explicitPath (from
// --module or RECIPLINE_MODULE) is the only place tried. Otherwise the first
// that loads of: the library beside this program (the build folder, or a
// Windows installation's bin folder); the one in the library folder of the
// installation this program belongs to (<prefix>/lib... seen from
// <prefix>/bin); the one the system's loader finds by its versioned name.
// On failure *pWhere names every place tried, each with its reason.
bool FindRecipLibrary(const std::string& explicitPath, LoadedLibrary* pLib, std::string* pWhere);

#endif
