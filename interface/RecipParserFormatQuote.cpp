// RecipParserFormatQuote.cpp: Quote and Format for the host. Arguments are
// tested before anything is done; buf and *pcch change only on success or
// TYPE_E_BUFFERTOOSMALL.
#include <memory>
#include <string_view>

#include "BufferProtocol.h"
#include "Guard.h"
#include "ListFormat.h"
#include "QuoteString.h"
#include "RecipListImpl.h"
#include "RecipParserImpl.h"

HRESULT CRecipParserImpl::Quote(const char* const* ppszSeparators, int32_t bIgnoreSeparators, const char* pszText,
                                char* buf, int32_t cb, int32_t* pcch)
{
    if (!pszText || BadBufferArgs(buf, cb, pcch)) return E_INVALIDARG;
    // Only the low byte of the flag counts, as hosts pass a BOOL or a char.
    const bool bIgnore = (bIgnoreSeparators & 0xFF) != 0;
    return GuardedCall([&] {
        // The text is read where it lies, and the result copied out of
        // the scanner's output before the scanner goes back to the keeper.
        // The result is empty only for an empty text, which fails.
        HRESULT hr = E_FAIL;
        QuoteText(pszText, ppszSeparators, bIgnore, &m_quoteKeeper, [&](std::string_view quoted) {
            if (!quoted.empty()) hr = CopyToCallerBuffer(quoted.data(), quoted.size(), buf, cb, pcch);
        });
        return hr;
    });
}

HRESULT CRecipParserImpl::Format(IRecipList* pList, int32_t nStyle, int32_t nFlags, char* buf, int32_t cb,
                                 int32_t* pcch)
{
    if (!pList || BadBufferArgs(buf, cb, pcch)) return E_INVALIDARG;
    CRecipListImpl* list = CRecipListImpl::FromInterface(pList);
    if (!list) return E_INVALIDARG;
    return GuardedCall([&] {
        char* pszText = nullptr;
        uint32_t cbText = 0;
        const HRESULT hr = FormatRecipientList(list->List(), nStyle, &pszText, &cbText, nFlags);
        if (hr != S_OK) return hr;
        const std::unique_ptr<char[]> text(pszText);
        return CopyToCallerBuffer(text.get(), cbText - 1, buf, cb, pcch);
    });
}
