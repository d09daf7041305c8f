// ParseDriver.h: parsing a recipient line into recipients.
#ifndef RECIPLINE_PARSE_PARSEDRIVER_H
#define RECIPLINE_PARSE_PARSEDRIVER_H

#include <string_view>

#include "RecipList.h"

class ScannerKeeper;

// Appends the recipients of the text (read in place; it holds no zero
// byte, and a zero-terminated string converts) to list, in input
// order; the list owns them. S_OK for any input; E_FAIL only if the parser
// gave up. Runs out of memory with std::bad_alloc; recipients appended by
// then stay in the list, for the caller to remove. Syntax errors and bytes
// the scanner cannot place are written to standard output.
// With a keeper, its kept scanner is used and a scanner is kept after.
HRESULT ParseRecipients(std::string_view text, RecipSequence* list, ScannerKeeper* pKeeper = nullptr);

// Replaces the content of list with the recipients of a recipient line
// (the list's Parse). On failure the list is as it was. A keeper lends the
// scanner of the parser object's last parse.
HRESULT ParseRecipientList(CRecipList& list, const char* pszText, ScannerKeeper* pKeeper = nullptr);

#endif
