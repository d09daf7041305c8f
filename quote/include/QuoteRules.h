// QuoteRules.h: puts double quotes into a display name or an address where
// its text would otherwise be read back differently. Both routines work in
// place, take time linear in the text, and fail only by throwing
// std::bad_alloc (the string is then unchanged).
#ifndef RECIPLINE_QUOTE_QUOTERULES_H
#define RECIPLINE_QUOTE_QUOTERULES_H

#include <string>

// Address-type codes that select a rule; every other value (0 for no type,
// 7 to 18 for the types the formatter merely knows) gets the generic rule.
enum AddrTypeCodeValue : int {
    kAddrNone = 0,
    kAddrSmtp = 1,
    kAddrCcMail = 2,
    kAddrEx = 3,
    kAddrMs = 4,
    kAddrX400 = 5,
    kAddrLNotes = 6,
    kAddrNgw = 19,
};

// Quotes the non-blank core of a display name when it holds a quote or any
// punctuation a recipient line would split on. Blanks, tabs and
// parentheses alone never cause quotes. Empty or blank text is unchanged.
void QuoteDisplayName(std::string& strName);

// Quotes the parts of an address that its type's syntax cannot carry bare:
// the local part of an SMTP address, each component of a slash path, each
// value of an attribute list, each segment of a Notes name. Empty or blank
// text is unchanged.
void QuoteAddress(int nCode, std::string& strAddress);

#endif
