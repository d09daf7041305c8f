// ModuleSearch.cpp: where the command looks for the library.
#include "ModuleSearch.h"

#include <vector>

#include "HostOs.h"

bool FindRecipLibrary(const std::string& explicitPath, LoadedLibrary* pLib, std::string* pWhere)
{
    std::string error;
    if (!explicitPath.empty()) {
        if (LoadRecipLibrary(explicitPath, pLib, &error)) return true;
        *pWhere = explicitPath + ": " + error;
        return false;
    }
    // The names and the folder come from the build: the file the build
    // makes, the name the loader knows it by (its SONAME), and the library
    // folder as seen from the folder the command is installed in.
    std::vector<std::string> places;
    const std::string dir = ExecutableDirectory();
    if (!dir.empty()) {
        places.push_back(dir + RECIPLINE_MODULE_FILE);
        // On Windows the DLL is installed beside the command, which is the
        // place above.
        const std::string libdir = RECIPLINE_LIBDIR_FROM_BINDIR;
        if (!libdir.empty()) places.push_back(dir + libdir + "/" + RECIPLINE_MODULE_SONAME);
    }
    places.push_back(RECIPLINE_MODULE_SONAME);
    std::string tried;
    for (const std::string& place : places) {
        const bool bSystemSearch = &place == &places.back();
        if (LoadRecipLibrary(place, pLib, &error, bSystemSearch)) return true;
        // dlopen's messages begin with the path already.
        if (error.compare(0, place.size() + 2, place + ": ") == 0) error.erase(0, place.size() + 2);
        tried += "\n  " + place + (bSystemSearch ? " through the system's loader: " : ": ") + error;
    }
    *pWhere = "; looked for it at" + tried;
    return false;
}
