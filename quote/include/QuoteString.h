// QuoteString.h: quoting of a whole recipient line as a user types it.
#ifndef RECIPLINE_QUOTE_QUOTESTRING_H
#define RECIPLINE_QUOTE_QUOTESTRING_H

#include <string>

// Replaces strText (up to its first zero byte) by its quoted form: each
// address and display name quoted as its address type requires, every
// recognised separator replaced by ",". ppszSeparators is a null-terminated
// array (null: the one separator ","; first entry null: none);
// bIgnoreSeparators treats no byte as a separator. The result is empty only
// for an empty text. Throws std::bad_alloc, and std::runtime_error for a
// fatal scanner condition; strText is then unchanged. bMarkAtOnce, for the
// tests, works out the scanner's marks before the scan rather than when
// its reading calls for them (QuoteFlexLexer::SetLookahead).
std::string& QuoteString(std::string& strText, const char* const* ppszSeparators, bool bIgnoreSeparators,
                         bool bMarkAtOnce = false);

#endif
