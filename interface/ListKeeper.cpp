// ListKeeper.cpp: the parked list and the shared count.
#include "ListKeeper.h"

#include "RecipListImpl.h"

void ListKeeper::Release() noexcept
{
    if (m_cRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool ListKeeper::Park(CRecipListImpl* pList) noexcept
{
    CRecipListImpl* pNone = nullptr;
    return m_pParked.compare_exchange_strong(pNone, pList, std::memory_order_release, std::memory_order_relaxed);
}

ListKeeper::~ListKeeper()
{
    delete m_pParked.load(std::memory_order_acquire);
}
