// RecipParserImpl.cpp: the parser object itself. Its operations live in
// RecipParserParse.cpp (Parse, Unquote) and RecipParserFormat.cpp (Quote,
// Format).
#include "RecipParserImpl.h"

#include <new>

#include "RecipListImpl.h"

CRecipParserImpl::~CRecipParserImpl()
{
    // The lists still out keep the keeper until the last is released.
    if (ListKeeper* pKeeper = m_pListKeeper.load(std::memory_order_acquire)) {
        delete pKeeper->Take();
        pKeeper->Release();
    }
}

ListKeeper* CRecipParserImpl::ListKeeperForParse() noexcept
{
    ListKeeper* pKeeper = m_pListKeeper.load(std::memory_order_acquire);
    if (pKeeper) return pKeeper;
    ListKeeper* pNew = new (std::nothrow) ListKeeper();
    if (!pNew) return nullptr;
    if (m_pListKeeper.compare_exchange_strong(pKeeper, pNew, std::memory_order_acq_rel, std::memory_order_acquire)) {
        return pNew;
    }
    pNew->Release();  // another thread's first Parse made one first
    return pKeeper;
}

void CRecipParserImpl::Release()
{
    delete this;
}
