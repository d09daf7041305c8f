// RecipTypes.h: the result codes and property tags that the library's own
// code needs, without the Windows API. Only platform/, the DLL entry and
// hosts include <windows.h>; the public header gives hosts the codes as
// Windows defines them.
//
// Every definition here is token for token the one a host sees: on Windows
// the one of the Windows headers (HRESULT is their LONG), elsewhere the one
// of recipline.h. So a file may include this header together with
// recipline.h or <windows.h>, in either order, and the repeated
// definitions agree.
#ifndef RECIPLINE_MODEL_RECIPTYPES_H
#define RECIPLINE_MODEL_RECIPTYPES_H

#include <stdint.h>

#if defined(_WIN32)
typedef long HRESULT;
#define _HRESULT_TYPEDEF_(_sc) ((HRESULT)_sc)
#define S_OK ((HRESULT)0x00000000)
#define S_FALSE ((HRESULT)0x00000001)
#define E_NOTIMPL _HRESULT_TYPEDEF_(0x80004001)
#define E_FAIL _HRESULT_TYPEDEF_(0x80004005)
#define E_UNEXPECTED _HRESULT_TYPEDEF_(0x8000FFFF)
#define E_OUTOFMEMORY _HRESULT_TYPEDEF_(0x8007000E)
#define E_INVALIDARG _HRESULT_TYPEDEF_(0x80070057)
#define TYPE_E_BUFFERTOOSMALL _HRESULT_TYPEDEF_(0x80028016)
#else
typedef int32_t HRESULT;
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define TYPE_E_BUFFERTOOSMALL ((HRESULT)0x80028016)
#endif

// The three properties a recipient serves, all 8-bit strings.
#define PR_DISPLAY_NAME 0x3001001Eu
#define PR_ADDRTYPE 0x3002001Eu
#define PR_EMAIL_ADDRESS 0x3003001Eu

#endif
