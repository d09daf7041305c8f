// Json.h: the JSON form of a parsed line, one object per line:
//   {"recipients":[{"display_name":"John Smith","address_type":"SMTP","address":"jsmith@host"}]}
// A recipient object holds only the properties that are set.
//
// Texts are bytes in the process code page, not UTF-8, so each byte is
// written as one character: printable ASCII as itself (with \" and \\),
// the usual short escapes \b \f \n \r \t, and every other byte, 0x80 to 0xFF
// included, as \u00XX with XX its value. The JSON text is therefore plain
// ASCII, and reading it back gives the same bytes. On reading, \u0001 to
// \u00FF are single bytes, raw bytes from 0x80 up are taken as they are,
// and \u0000 or anything above \u00FF is refused: such a character is not
// one byte of a zero-terminated text.
#ifndef RECIPLINE_TOOLS_JSON_H
#define RECIPLINE_TOOLS_JSON_H

#include <string>
#include <vector>

#include "Library.h"

// The JSON string literal, quotes included, for the bytes of text.
std::string JsonString(const std::string& text);

// The whole object for one parsed line.
std::string RecipientsToJson(const std::vector<Recipient>& recipients);

// Reads an object written by RecipientsToJson. Blanks between tokens are
// allowed; keys other than those above are refused, so that a misspelt key
// cannot silently drop a property. On failure returns false and describes
// the fault, with its byte position, in *pError.
bool RecipientsFromJson(const std::string& json, std::vector<Recipient>* pRecipients, std::string* pError);

#endif
