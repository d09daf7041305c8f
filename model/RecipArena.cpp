// RecipArena.cpp: the blocks of an arena and the memory of every recipient.
#include "RecipArena.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Recip.h"

// A block: this header, then its slots. Each slot is one word naming the
// block, then a recipient; in a text block, one word naming the block, then
// a text and its terminator, padded to a word.
struct RecipBlock {
    // The recipients (texts) made in the block and not yet let go, plus one
    // while an arena still makes them in it.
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

RecipBlock* NewBlock(size_t cbBody)
{
    void* raw = ::operator new(kBlockHeader + cbBody);
    return new (raw) RecipBlock{{1}};
}

char* TextAt(RecipBlock* pBlock, size_t cbOffset, const char* pch, size_t cch)
{
    char* pSlot = reinterpret_cast<char*>(pBlock) + kBlockHeader + cbOffset;
    *reinterpret_cast<RecipBlock**>(pSlot) = pBlock;
    char* psz = pSlot + kSlotWord;
    std::memcpy(psz, pch, cch);
    psz[cch] = 0;
    return psz;
}

RecipBlock* TextBlock(const char* psz)
{
    return *reinterpret_cast<RecipBlock* const*>(psz - kSlotWord);
}

}  // namespace

RecipArena::RecipArena(uint32_t cExpected) : m_cNextSlots(std::clamp<uint32_t>(cExpected, 1, kMostSlots)) {}

RecipArena::~RecipArena()
{
    if (m_pBlock) ReleaseBlock(m_pBlock);
    if (m_pText) ReleaseBlock(m_pText);
}

char* RecipArena::Text(const char* pch, size_t cch)
{
    if (cch > kTextBlock) {
        // A block of its own, whose only count is the text's; the sum
        // below cannot overflow for a text that lies in memory.
        return TextAt(NewBlock(kSlotWord + cch + 1), 0, pch, cch);
    }
    const size_t cb = (kSlotWord + cch + 1 + kSlotWord - 1) / kSlotWord * kSlotWord;
    if (cb > kTextBlock / 4) return TextAt(NewBlock(cb), 0, pch, cch);
    if (!m_pText || m_cbTextUsed + cb > kTextBlock) {
        RecipBlock* pNew = NewBlock(kTextBlock);
        if (m_pText) ReleaseBlock(m_pText);
        m_pText = pNew;
        m_cbTextUsed = 0;
    }
    char* psz = TextAt(m_pText, m_cbTextUsed, pch, cch);
    m_pText->cRefs.fetch_add(1, std::memory_order_relaxed);
    m_cbTextUsed += cb;
    return psz;
}

void RecipArena::RetainText(const char* psz) noexcept
{
    // The caller holds a count already, so the block cannot go meanwhile.
    TextBlock(psz)->cRefs.fetch_add(1, std::memory_order_relaxed);
}

void RecipArena::ReleaseText(const char* psz) noexcept
{
    ReleaseBlock(TextBlock(psz));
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
    RestartTexts();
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

void RecipArena::RestartTexts() noexcept
{
    // As for recipients: only this arena holds a block whose count is 1.
    if (m_pText && m_pText->cRefs.load(std::memory_order_acquire) == 1) {
        m_cbTextUsed = 0;
        return;
    }
    if (m_pText) ReleaseBlock(m_pText);
    m_pText = nullptr;
    m_cbTextUsed = 0;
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
