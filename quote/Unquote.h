// Unquote.h: turning a field as it stands in a recipient line back into
// its plain value.
#ifndef RECIPLINE_QUOTE_UNQUOTE_H
#define RECIPLINE_QUOTE_UNQUOTE_H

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

#endif
