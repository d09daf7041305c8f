// The result codes and tags are written twice: in the public header, which
// hosts get alone, and in the model's header for the library's own code.
// Included here one after the other, as a host would include the public
// header, every code is defined again; a definition that differs by one
// token is a redefinition the compiler refuses (this file is built with
// warnings as errors), so the two cannot drift apart unnoticed. On Windows
// the public header's codes are those of <windows.h>, and the model's are
// held to them the same way.
#undef RECIPLINE_BUILDING_LIBRARY
#include "RecipTypes.h"
#include "recipline.h"
