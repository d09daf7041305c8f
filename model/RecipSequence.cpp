// RecipSequence.cpp: growing, erasing and exchanging a list's pointers.
#include "RecipSequence.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

RecipSequence::~RecipSequence()
{
    if (!IsInline()) ::operator delete(m_pItems);
}

size_t RecipSequence::max_size()
{
    // As std::vector counts it: the bytes must be countable in a
    // ptrdiff_t, which on a 32-bit system a few hundred million pointers
    // already exceed.
    return static_cast<size_t>(PTRDIFF_MAX) / sizeof(CRecip*);
}

void RecipSequence::reserve(size_t cWanted)
{
    if (cWanted <= m_cCapacity) return;
    if (cWanted > max_size()) throw std::length_error("RecipSequence::reserve");
    auto** pNew = static_cast<CRecip**>(::operator new(cWanted * sizeof(CRecip*)));
    if (m_cSize) std::memcpy(pNew, m_pItems, m_cSize * sizeof(CRecip*));
    if (!IsInline()) ::operator delete(m_pItems);
    m_pItems = pNew;
    m_cCapacity = cWanted;
}

void RecipSequence::push_back(CRecip* pRecip)
{
    if (m_cSize == m_cCapacity) {
        const size_t cMost = max_size();
        if (m_cSize == cMost) throw std::length_error("RecipSequence::push_back");
        reserve(m_cCapacity > cMost / 2 ? cMost : 2 * m_cCapacity);
    }
    m_pItems[m_cSize++] = pRecip;
}

RecipSequence::iterator RecipSequence::erase(iterator first, iterator last) noexcept
{
    if (first != last) {
        std::memmove(first, last, static_cast<size_t>(end() - last) * sizeof(CRecip*));
        m_cSize -= static_cast<size_t>(last - first);
    }
    return first;
}

void RecipSequence::TakeOver(RecipSequence& other) noexcept
{
    if (other.IsInline()) {
        std::copy(other.m_inline, other.m_inline + other.m_cSize, m_inline);
    } else {
        m_pItems = other.m_pItems;
        m_cCapacity = other.m_cCapacity;
        other.m_pItems = other.m_inline;
        other.m_cCapacity = kInline;
    }
    m_cSize = other.m_cSize;
    other.m_cSize = 0;
}

void RecipSequence::swap(RecipSequence& other) noexcept
{
    if (this == &other) return;
    if (!IsInline() && !other.IsInline()) {
        std::swap(m_pItems, other.m_pItems);
        std::swap(m_cSize, other.m_cSize);
        std::swap(m_cCapacity, other.m_cCapacity);
        return;
    }
    RecipSequence held;
    held.TakeOver(*this);
    TakeOver(other);
    other.TakeOver(held);
}
