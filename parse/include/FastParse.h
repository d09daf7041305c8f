// FastParse.h: the parse of the common recipient lines in one forward pass,
// in front of the recipient scanner and grammar, which stay what every line
// means. It takes a line only when each of its entries is one of a few
// plain Internet shapes, and then makes exactly the recipients the scanner
// and grammar would make; at the first byte or shape it is not sure of, it
// leaves the whole line to them. A line it takes prints nothing.
#ifndef RECIPLINE_PARSE_FASTPARSE_H
#define RECIPLINE_PARSE_FASTPARSE_H

#include <string_view>

#include "RecipList.h"

class RecipArena;

// Appends the recipients of the line to list and returns true, or returns
// false with list as it was. The shapes taken: a bare address
// (local@domain), the same with a comment after it (local@domain (Name)),
// an angle address (<local@domain>) after nothing, after a display name of
// plain words or after a quoted one. Raises the shared scanner buffer size
// for the line as a scanner run would. Throws std::bad_alloc; recipients
// appended by then stay in the list, as with ParseRecipients.
// The recipients are made in arena, or in one of the call's own.
bool FastParseRecipients(std::string_view line, RecipSequence* list, RecipArena& arena);
bool FastParseRecipients(std::string_view line, RecipSequence* list);

// Whether ParseRecipients tries FastParseRecipients first: on unless a
// test turns it off, to run the scanner and grammar alone. Any thread may
// read or set it at any time; a parse sees it on or off as a whole.
bool FastParseEnabled();
void SetFastParseEnabled(bool bEnabled);

#endif
