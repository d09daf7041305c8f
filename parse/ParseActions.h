// ParseActions.h: only for the recipient grammar. The semantic actions, one
// small function per job, so that the grammar reads as its rule list. They
// throw std::bad_alloc when memory runs out.
#ifndef RECIPLINE_PARSE_PARSEACTIONS_H
#define RECIPLINE_PARSE_PARSEACTIONS_H

#include <string>
#include <string_view>

#include "ParseContext.h"

// The texts are the grammar's token values, copies made by TokenTexts; the
// type of a plain address is a literal.

// A separator was read; true when it was the end of input, and the parse
// is then over.
void SetDone(ParseContext* context);
bool IsDone(const ParseContext* context);

void SetDisplayName(ParseContext* context, const char* text);
void AppendDisplayName(ParseContext* context, const char* text);
void SetAddress(ParseContext* context, const char* text);
void SetAddressType(ParseContext* context, const char* text);
// An address whose form implies its type ("SMTP", "EX", ...).
void SetPlainAddress(ParseContext* context, std::string_view type, const char* text);
// A GroupWise "name <dotted>" token: the name becomes the display name and
// the dotted part the address.
void SplitGroupWiseName(ParseContext* context, const char* text);
// After "address display_name": js@host (John Smith) names John Smith.
void StripDisplayNameParentheses(ParseContext* context);
// A token the grammar could not use: kept in the recipient's comment and
// reported on standard output.
void KeepBadToken(ParseContext* context, const char* text);
// An empty place between separators: its tokens are not needed any more.
void EndEmptyPlace(ParseContext* context);
// Turns the collected strings into a new recipient at the end of the
// output list and empties them.
void CompleteRecipient(ParseContext* context);

// The parenthesis stripping itself, on a display name before unquoting.
void StripEnclosingParentheses(std::string& text);

#endif
