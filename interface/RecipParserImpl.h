// RecipParserImpl.h: IRecipParser. It holds nothing but a scanner kept
// for its next parse (ScannerKeeper.h), one for its next quote
// (QuoteScannerKeeper.h) and a list object for its next parse
// (ListKeeper.h), each taken and given back atomically, so any number of
// calls, from any threads, in any order, are fine.
#ifndef RECIPLINE_INTERFACE_RECIPPARSERIMPL_H
#define RECIPLINE_INTERFACE_RECIPPARSERIMPL_H

#include <atomic>

#include "ListKeeper.h"
#include "QuoteScannerKeeper.h"
#include "ScannerKeeper.h"
#include "recipline.h"

class CRecipParserImpl : public IRecipParser {
public:
    HRESULT Quote(const char* const* ppszSeparators, int32_t bIgnoreSeparators, const char* pszText, char* buf,
                  int32_t cb, int32_t* pcch) override;
    HRESULT Unquote(const char* pszCommaReplacement, int32_t bStripTypePrefix, const char* pszText, char* buf,
                    int32_t cb, int32_t* pcch) override;
    HRESULT Format(IRecipList* pList, int32_t nStyle, int32_t nFlags, char* buf, int32_t cb, int32_t* pcch) override;
    HRESULT Parse(const char* pszText, IRecipList** ppList) override;
    void Release() override;

    ~CRecipParserImpl();

private:
    // The keeper of the list object for the next Parse, made by the first
    // Parse (null until then); null when it cannot be made.
    ListKeeper* ListKeeperForParse() noexcept;

    std::atomic<ListKeeper*> m_pListKeeper{nullptr};
    ScannerKeeper m_keeper;
    QuoteScannerKeeper m_quoteKeeper;
};

#endif
