// BuiltModule.h: for tests that are hosts of the library. The built module
// loaded by path, as a host loads it, and its factories found by name; and
// a property read through the interface. Only the public header and the
// host kit are used.
#ifndef RECIPLINE_TESTS_BUILTMODULE_H
#define RECIPLINE_TESTS_BUILTMODULE_H

#include <string>

#include "HostModule.h"
#include "recipline.h"

// The three factories of the module at pszPath (the host kit's loader,
// HostModule.h), all null when the module or one of them cannot be found.
// The module stays loaded for the process.
struct BuiltModule {
    PFN_CreateIRecip createRecip = nullptr;
    PFN_CreateIRecipList createList = nullptr;
    PFN_CreateIRecipParser createParser = nullptr;

    explicit BuiltModule(const char* pszPath)
    {
        LoadedLibrary lib;
        std::string error;
        if (!LoadRecipLibrary(pszPath, &lib, &error)) return;
        createRecip = lib.pfnCreateIRecip;
        createList = lib.pfnCreateIRecipList;
        createParser = lib.pfnCreateIRecipParser;
    }
};

#if defined(_WIN32) || defined(RECIPLINE_MODULE_PATH)
// Where the tests find the module: on Windows by name, beside the test in
// the build folder; elsewhere by the path the build gives.
inline const char* BuiltModulePath()
{
#if defined(_WIN32)
    return "recipline.dll";
#else
    return RECIPLINE_MODULE_PATH;
#endif
}
#endif

// The property as GetProp hands it out, released again; "-" when it is not
// set or cannot be had.
inline std::string PropOrDash(IRecip* recip, uint32_t tag)
{
    char* psz = nullptr;
    if (recip->GetProp(tag, &psz) != S_OK || !psz) return "-";
    std::string value(psz);
    recip->FreeBuffer(psz);
    return value;
}

#endif
