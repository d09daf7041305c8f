// RecipListImpl.cpp: list editing for the host. Recipients cross the
// interface only as copies.
#include "RecipListImpl.h"

#include <memory>
#include <new>

#include "Guard.h"
#include "OwnObject.h"
#include "RecipImpl.h"

// Puts argument checks and ownership rules in front of m_list. Incoming recipients are resolved by
// CRecipImpl::FromInterface, so null and foreign objects give E_INVALIDARG; outgoing ones are new
// CRecipImpl objects that the host must Release. Edits and copies run inside GuardedCall.
CRecipListImpl* CRecipListImpl::FromInterface(IRecipList* pList)
{
    return OwnObjectFrom<CRecipListImpl>(pList);
}

HRESULT CRecipListImpl::Add(IRecip* pRecip)
{
    CRecipImpl* recip = CRecipImpl::FromInterface(pRecip);
    if (!recip) return E_INVALIDARG;
    return GuardedCall([&] { return m_list.Add(recip->Recip()); });
}

HRESULT CRecipListImpl::GetCount(int32_t* pnCount)
{
    if (!pnCount) return E_INVALIDARG;
    *pnCount = static_cast<int32_t>(m_list.Count());
    return S_OK;
}

HRESULT CRecipListImpl::GetAt(int32_t nIndex, IRecip** ppRecip)
{
    // A refusal leaves *ppRecip untouched. With 3 recipients, indexes 0 to 2 pass.
    if (!ppRecip || !IndexInRange(nIndex)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        // A copy that cannot be made is handed out as null with S_OK.
        try {
            *ppRecip = new CRecipImpl(m_list.At(static_cast<uint32_t>(nIndex)));
        } catch (const std::bad_alloc&) {
            *ppRecip = nullptr;
        }
        return S_OK;
    });
}

HRESULT CRecipListImpl::RemoveAt(int32_t nIndex, IRecip** ppRecip)
{
    if (!IndexInRange(nIndex)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        CRecip* removed = nullptr;
        m_list.RemoveAt(static_cast<uint32_t>(nIndex), &removed);
        // Deletes the removed recipient on every path, also when ppRecip is null.
        std::unique_ptr<CRecip> owned(removed);
        if (ppRecip) {
            // The removal is already done, so a failed copy loses the properties and still returns
            // S_OK.
            try {
                *ppRecip = new CRecipImpl(*owned);
            } catch (const std::bad_alloc&) {
                *ppRecip = nullptr;
            }
        }
        return S_OK;
    });
}

HRESULT CRecipListImpl::SetAt(int32_t nIndex, IRecip* pRecip)
{
    CRecipImpl* recip = CRecipImpl::FromInterface(pRecip);
    // A negative index must stop here, since the cast below would turn -1 into 4294967295. No
    // upper bound is tested; m_list.SetAt's own result is returned.
    if (nIndex < 0 || !recip) return E_INVALIDARG;
    return GuardedCall([&] { return m_list.SetAt(static_cast<uint32_t>(nIndex), recip->Recip()); });
}

HRESULT CRecipListImpl::SetStyle(int32_t nStyle)
{
    const uint32_t style = static_cast<uint32_t>(nStyle);
    // Style 1 is valid for Format but is not stored, so passing it keeps the list's current style.
    if (style == 2 || style == 3) m_list.SetStyle(nStyle);
    return S_OK;
}

CRecipListImpl* CRecipListImpl::ForParse(ListKeeper* pKeeper) noexcept
{
    CRecipListImpl* pList = pKeeper ? pKeeper->Take() : nullptr;
    if (!pList) pList = new (std::nothrow) CRecipListImpl();
    if (pList && pKeeper) {
        pKeeper->AddRef();
        pList->m_pKeeper = pKeeper;
    }
    return pList;
}

void CRecipListImpl::Release()
{
    ListKeeper* pKeeper = m_pKeeper;
    if (!pKeeper) {
        delete this;
        return;
    }
    // Emptied to what a new list is (no recipients, style 2), then parked
    // for the parser's next Parse; after parking, this object is another
    // thread's to take and is not touched again.
    m_list.~CRecipList();
    new (&m_list) CRecipList();
    m_pKeeper = nullptr;
    if (!pKeeper->Park(this)) delete this;
    pKeeper->Release();
}
