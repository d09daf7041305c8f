// RecipArena.cpp: the blocks of an arena and the memory of every recipient.
#include "RecipArena.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "Recip.h"

// A block: this header, then its slots. Each slot is one word naming the
// block, then a recipient.
struct RecipBlock {
    // The recipients made in the block and not yet deleted, plus one while
    // an arena still makes recipients in it.
    std::atomic<uint32_t> cRefs;
};

namespace {

// The slot word, padded so the recipient after it is aligned as the
// allocator aligns; null for a recipient on the heap.
constexpr size_t kSlotWord = std::max(sizeof(RecipBlock*), alignof(CRecip));
constexpr size_t kSlot = (kSlotWord + sizeof(CRecip) + alignof(CRecip) - 1) / alignof(CRecip) * alignof(CRecip);
constexpr size_t kBlockHeader = (sizeof(RecipBlock) + kSlotWord - 1) / kSlotWord * kSlotWord;
static_assert(alignof(CRecip) <= alignof(std::max_align_t), "a recipient is aligned as operator new aligns");

RecipBlock*& SlotWord(void* pRecip)
{
    return *reinterpret_cast<RecipBlock**>(static_cast<char*>(pRecip) - kSlotWord);
}

void ReleaseBlock(RecipBlock* pBlock) noexcept
{
    if (pBlock->cRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        pBlock->~RecipBlock();
        ::operator delete(static_cast<void*>(pBlock));
    }
}

}  // namespace

RecipArena::RecipArena(uint32_t cExpected) : m_cNextSlots(std::clamp<uint32_t>(cExpected, 1, kMostSlots)) {}

RecipArena::~RecipArena()
{
    if (m_pBlock) ReleaseBlock(m_pBlock);
}

void* RecipArena::Slot()
{
    if (m_cUsed == m_cSlots) {
        void* raw = ::operator new (kBlockHeader + size_t{m_cNextSlots} * kSlot);
        if (m_pBlock) ReleaseBlock(m_pBlock);
        m_pBlock = new (raw) RecipBlock{{1}};
        m_cSlots = m_cNextSlots;
        m_cUsed = 0;
        m_cNextSlots = std::min(2 * m_cNextSlots, kMostSlots);
    }
    char* pSlot = reinterpret_cast<char*>(m_pBlock) + kBlockHeader + size_t{m_cUsed} * kSlot;
    void* pRecip = pSlot + kSlotWord;
    SlotWord(pRecip) = m_pBlock;
    // Counted before the recipient is made: if its constructor throws, the
    // operator delete that undoes the allocation takes the count back.
    m_pBlock->cRefs.fetch_add(1, std::memory_order_relaxed);
    ++m_cUsed;
    return pRecip;
}

void RecipArena::Restart(uint32_t cExpected)
{
    // The count is 1 when only this arena holds the block: every recipient
    // made in it is gone, and the acquire load orders their destructors,
    // on whatever threads they ran, before the slots are made again. Only
    // this arena ever raises the count.
    if (m_pBlock && m_cSlots <= kMostKeptSlots && m_pBlock->cRefs.load(std::memory_order_acquire) == 1) {
        m_cUsed = 0;
        return;
    }
    if (m_pBlock) ReleaseBlock(m_pBlock);
    m_pBlock = nullptr;
    m_cUsed = 0;
    m_cSlots = 0;
    m_cNextSlots = std::clamp<uint32_t>(cExpected, 1, kMostSlots);
}

CRecip* RecipArena::New()
{
    return new (*this) CRecip();
}

void* CRecip::operator new(size_t cb)
{
    void* raw = ::operator new(kSlotWord + cb);
    void* pRecip = static_cast<char*>(raw) + kSlotWord;
    SlotWord(pRecip) = nullptr;
    return pRecip;
}

void* CRecip::operator new(size_t cb, RecipArena& arena)
{
    // A class derived from CRecip does not fit a slot.
    if (cb != sizeof(CRecip)) return CRecip::operator new(cb);
    return arena.Slot();
}

void CRecip::operator delete(void* pRecip) noexcept
{
    if (!pRecip) return;
    if (RecipBlock* pBlock = SlotWord(pRecip)) {
        ReleaseBlock(pBlock);
    } else {
        ::operator delete(static_cast<char*>(pRecip) - kSlotWord);
    }
}

void CRecip::operator delete(void* pRecip, RecipArena&) noexcept
{
    CRecip::operator delete(pRecip);
}
