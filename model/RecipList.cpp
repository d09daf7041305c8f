// RecipList.cpp: adding, replacing and removing list entries.
#include "RecipList.h"

#include <iterator>
#include <new>
#include <stdexcept>

CRecipList::CRecipList(const CRecipList& other)
{
    for (const CRecip* recip : other.m_recips) {
        if (Add(*recip) != S_OK) {
            for (CRecip* added : m_recips) delete added;
            m_recips.clear();
            return;
        }
    }
}

CRecipList::~CRecipList()
{
    for (CRecip* recip : m_recips) delete recip;
}

// Walks to the index from whichever is nearest: the front, the back or the
// remembered position.
std::list<CRecip*>::iterator CRecipList::Walk(uint32_t nIndex) const
{
    auto& recips = const_cast<std::list<CRecip*>&>(m_recips);
    const uint32_t count = Count();
    std::list<CRecip*>::iterator it;
    uint32_t fromFront = nIndex;
    uint32_t fromBack = count - nIndex;
    uint32_t fromCursor = UINT32_MAX;
    if (m_bCursorValid) fromCursor = nIndex > m_nCursor ? nIndex - m_nCursor : m_nCursor - nIndex;
    if (fromCursor <= fromFront && fromCursor <= fromBack) {
        it = m_itCursor;
        std::advance(it, static_cast<int64_t>(nIndex) - static_cast<int64_t>(m_nCursor));
    } else if (fromFront <= fromBack) {
        it = std::next(recips.begin(), fromFront);
    } else {
        it = std::prev(recips.end(), fromBack);
    }
    m_itCursor = it;
    m_nCursor = nIndex;
    m_bCursorValid = true;
    return it;
}

HRESULT CRecipList::Add(const CRecip& recip)
{
    CRecip* copy = nullptr;
    try {
        copy = new CRecip(recip);
        m_recips.push_back(copy);
    } catch (const std::length_error&) {
        delete copy;
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        delete copy;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CRecipList::SetAt(uint32_t nIndex, const CRecip& recip)
{
    if (nIndex >= Count()) return E_INVALIDARG;
    try {
        **Walk(nIndex) = recip;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CRecipList::RemoveAt(uint32_t nIndex, CRecip** ppRecip)
{
    if (nIndex >= Count()) return E_INVALIDARG;
    auto it = Walk(nIndex);
    if (ppRecip) {
        *ppRecip = *it;
    } else {
        delete *it;
    }
    m_recips.erase(it);
    m_bCursorValid = false;
    return S_OK;
}

const CRecip& CRecipList::At(uint32_t nIndex) const
{
    return **Walk(nIndex);
}
