// Unquote.h: turning a field as it stands in a recipient line back into
// its plain value.
#ifndef RECIPLINE_QUOTE_UNQUOTE_H
#define RECIPLINE_QUOTE_UNQUOTE_H

#include <cstddef>
#include <string>

// Replaces text (read up to its first zero byte) by its unquoted form:
// double quotes go, backslash escapes inside quotes, parentheses and
// brackets are resolved, commas outside them become pszCommaReplacement
// ("," when null; "" drops them) and, with bStripTypePrefix, every word:
// outside them is dropped. The result may be empty. Throws std::bad_alloc
// when memory runs out; text is then unchanged.
std::string& UnquoteString(std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix);

// The same, always by a run of the unquote scanner; UnquoteString skips the
// scanner where it can tell the result without it, and tests hold the two
// against each other.
std::string& UnquoteStringByScanner(std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix);

// True when UnquoteString would give more than cchMax bytes. Tells it
// without building the result: a cheap bound settles nearly every field,
// and only a field that could pass the limit (long comma replacements) is
// scanned once, counting what would be written. For callers that must
// refuse a result they could not hand out before spending the memory.
bool UnquotedLengthExceeds(const char* pszText, const char* pszCommaReplacement, bool bStripTypePrefix, size_t cchMax);

#endif
