// RecipList.cpp: adding, replacing and removing list entries.
#include "RecipList.h"

#include <new>
#include <stdexcept>

// Keeps recipients as heap pointers that the list owns: they enter as deep copies and leave by
// deletion or by passing to the caller. Copying a list goes through Add, and one failure empties
// the new list instead of throwing.
CRecipList::CRecipList(const CRecipList& other)
{
    try {
        m_recips.reserve(other.m_recips.size());
    } catch (const std::exception&) {
        return;
    }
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

HRESULT CRecipList::Add(const CRecip& recip)
{
    CRecip* copy = nullptr;
    try {
        copy = new CRecip(recip);
        // If growing the vector throws, the list does not hold copy yet, so the handlers delete
        // it; if copying the recipient threw, copy is still null.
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
        *m_recips[nIndex] = recip;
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
    const auto it = m_recips.begin() + nIndex;
    if (ppRecip) {
        *ppRecip = *it;
    } else {
        delete *it;
    }
    // Later entries move down: after removing index 1 of three, old index 2 is 1.
    m_recips.erase(it);
    return S_OK;
}

const CRecip& CRecipList::At(uint32_t nIndex) const
{
    return *m_recips[nIndex];
}
