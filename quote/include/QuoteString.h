// QuoteString.h: quoting of a whole recipient line as a user types it.
#ifndef RECIPLINE_QUOTE_QUOTESTRING_H
#define RECIPLINE_QUOTE_QUOTESTRING_H

#include <string>
#include <string_view>

class QuoteScannerKeeper;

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

// The quoted form of pszText, as QuoteString gives it, handed to use as a
// std::string_view that is valid only during that call: it lies in the
// scanner's own output, and the scanner goes back to pKeeper (when not
// null) once use returns. The text is read where it lies and must not
// change until use is called. Throws as QuoteString, and whatever use
// throws.
template <typename Use>
void QuoteText(const char* pszText, const char* const* ppszSeparators, bool bIgnoreSeparators,
               QuoteScannerKeeper* pKeeper, const Use& use, bool bMarkAtOnce = false);

// QuoteText without the template: pfnUse(pContext, quoted).
void QuoteTextThen(const char* pszText, const char* const* ppszSeparators, bool bIgnoreSeparators,
                   QuoteScannerKeeper* pKeeper, bool bMarkAtOnce, void (*pfnUse)(const void*, std::string_view),
                   const void* pContext);

template <typename Use>
void QuoteText(const char* pszText, const char* const* ppszSeparators, bool bIgnoreSeparators,
               QuoteScannerKeeper* pKeeper, const Use& use, bool bMarkAtOnce)
{
    QuoteTextThen(
        pszText, ppszSeparators, bIgnoreSeparators, pKeeper, bMarkAtOnce,
        [](const void* pContext, std::string_view quoted) { (*static_cast<const Use*>(pContext))(quoted); }, &use);
}

#endif
