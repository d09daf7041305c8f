// FastParse.h: the parse of the common recipient lines in one forward pass,
// in front of the recipient scanner and grammar, which stay what every line
// means. It takes the entries of a line that are one of a few common
// shapes, and makes exactly the recipients the scanner and grammar would
// make of them; at the first byte or shape it is not sure of, it
// leaves the rest of the line to them (all of it, when it is not sure of
// the first entry). What it takes prints nothing: every byte echoed and
// every PARSE ERROR line comes from the scanner and grammar.
#ifndef RECIPLINE_PARSE_FASTPARSE_H
#define RECIPLINE_PARSE_FASTPARSE_H

#include <cstddef>
#include <string_view>

#include "RecipList.h"

class RecipArena;

// Appends the recipients of the line's first entries to list, as many as
// it is sure of, and returns how many bytes of the line they took: the
// line's length when it took every entry, 0 when it took none (list is as
// it was), else the offset of the rest of the line, which the scanner and
// grammar parse alone exactly as they would have parsed it within the
// line (it starts after a separator and its blanks). The shapes taken: an
// address alone (local@domain, type:local@domain, type:/o=../cn=.., the
// mail path a/b/c, X400:c=..;a=..;, the Notes name CN=../O=..@.., a group
// name:...;), the same with a comment after it (local@domain (Name)), an
// address in angle brackets after nothing, after a display name of plain
// words or after a quoted one, a group after plain words, a cc:Mail name
// with plain words after it (#name at hq), and a plain name with a
// GroupWise address in angle brackets (Ann Lee <ann.po.domain>). Raises the shared scanner
// buffer size for the line as a scanner run would. Throws std::bad_alloc;
// recipients appended by then stay in the list, as with ParseRecipients.
// The recipients are made in arena, or in one of the call's own.
size_t FastParseRecipients(std::string_view line, RecipSequence* list, RecipArena& arena);
size_t FastParseRecipients(std::string_view line, RecipSequence* list);

// Whether ParseRecipients tries FastParseRecipients first: on unless a
// test turns it off, to run the scanner and grammar alone. Any thread may
// read or set it at any time; a parse sees it on or off as a whole.
bool FastParseEnabled();
void SetFastParseEnabled(bool bEnabled);

#endif
