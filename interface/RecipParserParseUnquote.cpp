// RecipParserParseUnquote.cpp: Parse and Unquote for the host.
#include <new>
#include <string>

#include "BufferProtocol.h"
#include "Guard.h"
#include "ParseDriver.h"
#include "RecipListImpl.h"
#include "RecipParserImpl.h"
#include "Unquote.h"

HRESULT CRecipParserImpl::Unquote(const char* pszCommaReplacement, int32_t bStripTypePrefix, const char* pszText,
                                  char* buf, int32_t cb, int32_t* pcch)
{
    if (!pszText || BadBufferArgs(buf, cb, pcch)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        // A result the count cannot give is refused before it is built: a
        // long replacement for many commas would take gigabytes first.
        if (UnquotedLengthExceeds(pszText, pszCommaReplacement, (bStripTypePrefix & 0xFF) != 0, kMaxCallerText)) {
            return E_FAIL;
        }
        std::string text(pszText);
        UnquoteString(text, pszCommaReplacement, (bStripTypePrefix & 0xFF) != 0);
        // Nothing to hand out: the caller's buffer and count stay as they were.
        if (text.empty()) return S_OK;
        return CopyToCallerBuffer(text.data(), text.size(), buf, cb, pcch);
    });
}

HRESULT CRecipParserImpl::Parse(const char* pszText, IRecipList** ppList)
{
    if (!pszText || !ppList) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        // Made by the first Parse; failing to make it fails that parse.
        ListKeeper* pListKeeper = ListKeeperForParse();
        if (!pListKeeper) return E_OUTOFMEMORY;
        CRecipList parsed;
        const HRESULT hr = ParseRecipientList(parsed, pszText, &m_keeper);
        if (hr < 0) return hr;
        CRecipListImpl* pImpl = CRecipListImpl::ForParse(pListKeeper);
        if (!pImpl) {
            *ppList = nullptr;
            return S_OK;
        }
        // The recipients move over with their sequence: nothing is
        // allocated, so none can be lost on the way.
        pImpl->List().SwapRecipients(parsed);
        *ppList = pImpl;
        return hr;
    });
}
