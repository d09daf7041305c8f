// RecipListImpl.h: IRecipList over one CRecipList.
#ifndef RECIPLINE_INTERFACE_RECIPLISTIMPL_H
#define RECIPLINE_INTERFACE_RECIPLISTIMPL_H

#include "ListKeeper.h"
#include "RecipList.h"
#include "recipline.h"

class CRecipListImpl final : public IRecipList {
public:
    HRESULT Add(IRecip* pRecip) override;
    HRESULT GetCount(int32_t* pnCount) override;
    HRESULT GetAt(int32_t nIndex, IRecip** ppRecip) override;
    HRESULT RemoveAt(int32_t nIndex, IRecip** ppRecip) override;
    HRESULT SetAt(int32_t nIndex, IRecip* pRecip) override;
    HRESULT SetStyle(int32_t nStyle) override;
    void Release() override;

    CRecipList& List() { return m_list; }
    // The list object for a parse: the keeper's parked one, emptied when it
    // was released, else a new one; null when none can be made. With a
    // keeper the list holds a count of it and parks itself there when
    // released.
    static CRecipListImpl* ForParse(ListKeeper* pKeeper) noexcept;

    // The list behind an interface pointer, or null when the pointer is not
    // one of this library's own lists.
    static CRecipListImpl* FromInterface(IRecipList* pList);

private:
    bool IndexInRange(int32_t nIndex) const { return nIndex >= 0 && static_cast<uint32_t>(nIndex) < m_list.Count(); }

    CRecipList m_list;
    ListKeeper* m_pKeeper = nullptr;
};

#endif
