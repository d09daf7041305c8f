// QuoteString.cpp: runs the quote scanner once over a text, with a scanner
// kept by the caller's parser object or one of its own.
#include "QuoteString.h"

#include <memory>
#include <string_view>

#include "QuoteLineLexer.h"
#include "QuoteScannerKeeper.h"
#include "ScannerCommon.h"

void QuoteTextThen(const char* pszText, const char* const* ppszSeparators, bool bIgnoreSeparators,
                   QuoteScannerKeeper* pKeeper, bool bMarkAtOnce, void (*pfnUse)(const void*, std::string_view),
                   const void* pContext)
{
    // The scanner reads the text where it lies; its caller keeps it.
    const std::string_view text(pszText);
    // Sized for this text: push-back needs room, and a buffer sized for
    // the longest text ever seen would make every small quote after one
    // huge parse allocate a huge buffer.
    ScannerMemoryScope scannerRun(text.size());
    std::unique_ptr<QuoteLineLexer> lexer = pKeeper ? pKeeper->Take() : nullptr;
    if (lexer) {
        lexer->Restart(text);
    } else {
        lexer = std::make_unique<QuoteLineLexer>(text);
    }
    lexer->StartText(ppszSeparators, bIgnoreSeparators);
    lexer->SetLookahead(text, bMarkAtOnce);
    lexer->yylex();
    pfnUse(pContext, lexer->Output());
    // A scanner that threw on the way is destroyed, before the scope.
    if (pKeeper) {
        // Kept blocks must leave the scope before another thread can take
        // the scanner. yylex quotes the whole text: it is always read to
        // its end.
        if (lexer->KeepBlocks(true)) scannerRun.Disown();
        lexer->ReleaseForNextText();
        pKeeper->GiveBack(std::move(lexer));
    }
}

std::string& QuoteString(std::string& strText, const char* const* ppszSeparators, bool bIgnoreSeparators,
                         bool bMarkAtOnce)
{
    // The scan is over when the result comes: the text it read may go.
    QuoteText(
        strText.c_str(), ppszSeparators, bIgnoreSeparators, nullptr,
        [&strText](std::string_view quoted) { strText.assign(quoted); }, bMarkAtOnce);
    return strText;
}
