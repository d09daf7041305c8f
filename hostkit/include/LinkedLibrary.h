// LinkedLibrary.h: the three factories of a library the host links, as
// the host kit's functions take them (a loaded one comes from
// HostModule.h). Only a host linked against the library includes this.
#ifndef RECIPLINE_HOSTKIT_LINKEDLIBRARY_H
#define RECIPLINE_HOSTKIT_LINKEDLIBRARY_H

#include "HostLibrary.h"
#include "recipline.h"

inline LoadedLibrary LinkedLibrary()
{
    LoadedLibrary lib;
    lib.pfnCreateIRecip = &CreateIRecip;
    lib.pfnCreateIRecipList = &CreateIRecipList;
    lib.pfnCreateIRecipParser = &CreateIRecipParser;
    return lib;
}

#endif
