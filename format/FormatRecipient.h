// FormatRecipient.h: one recipient as the text that stands for it in a
// recipient line.
#ifndef RECIPLINE_FORMAT_FORMATRECIPIENT_H
#define RECIPLINE_FORMAT_FORMATRECIPIENT_H

#include <cstdint>
#include <string>

#include "Recip.h"

// Styles: 1 "address (name)", 2 "name <TYPE:address>", 3 "name" (or the
// address when there is no name).
enum : int32_t {
    FMT_STYLE_ADDRESS_FIRST = 1,
    FMT_STYLE_NAME_ANGLE = 2,
    FMT_STYLE_NAME_ONLY = 3,
};

// Flags; other bits are ignored.
enum : int32_t {
    // a recipient of type exactly "EX" with a display name is written as
    // the name alone, in every style
    FMT_EX_NAME_ONLY = 1,
    // a display name that only repeats the address is left out
    FMT_DROP_DUP_NAME = 2,
    // style 2 never writes the "TYPE:" prefix
    FMT_NO_TYPE_PREFIX = 4,
};

// *ppszText receives a new array (release with delete[]) on S_OK and null
// otherwise. E_INVALIDARG for a style outside 1 to 3, before anything is
// read; E_UNEXPECTED when neither a display name nor an address is left to
// write; E_OUTOFMEMORY. A property that exists but holds no string counts
// as absent.
HRESULT FormatRecipient(const CRecip& recip, int32_t nStyle, int32_t nFlags, char** ppszText);

// The same text written into strText (replacing its content), for callers
// that join many recipients. Throws std::bad_alloc; strText is then
// unspecified.
HRESULT FormatRecipientText(const CRecip& recip, int32_t nStyle, int32_t nFlags, std::string& strText);

#endif
