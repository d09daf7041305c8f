// ListFormat.h: a whole recipient list joined into one recipient line.
// FormatRecipientList, the list's Format, is defined over this.
#ifndef RECIPLINE_FORMAT_LISTFORMAT_H
#define RECIPLINE_FORMAT_LISTFORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "RecipList.h"

// The longest recipient line handed out: its size with the terminator must
// fit the host's 32-bit signed counts.
constexpr size_t kMaxFormattedLine = 0x7FFFFFFE;

// Joins the recipients in the effective style (nStyle, or the list's own
// when it is 0): "\n" between recipients in style 1, ", " otherwise, and
// a separator only once the text is non-empty. A line longer than cbMax
// cannot be handed out whole, and a shortened one would drop recipients
// unseen: the call fails with E_FAIL and an empty text, as the caller
// buffer protocol refuses a text its count cannot give. The first
// recipient that cannot be formatted ends the call with its code and an
// empty text. Throws std::bad_alloc.
HRESULT FormatRecipientLine(const CRecipList& list, int32_t nStyle, int32_t nFlags, size_t cbMax, std::string& strLine);

// Joins the recipients into one line in the given style (0: the list's
// own). On success *ppszText is a new array (release with delete[]) and
// *pcbSize, when given, its length plus one. While tracing is on, a
// non-empty line is traced as "CRecipList::Format ==> <line>".
HRESULT FormatRecipientList(const CRecipList& list, int32_t nStyle, char** ppszText, uint32_t* pcbSize, int32_t nFlags);

#endif
