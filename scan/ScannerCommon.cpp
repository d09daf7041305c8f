// ScannerCommon.cpp: buffer size, allocation and fatal errors of the flex
// scanners. Touches no process-wide state but g_cbScannerBuffer.
#include "ScannerCommon.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

std::atomic<int> g_cbScannerBuffer{4096};

void RaiseScannerBufferSize(size_t cchText)
{
    // flex keeps sizes in ints and allocates the buffer size plus two.
    constexpr size_t cchLongest = (static_cast<size_t>(INT_MAX) - 16) / 2;
    if (cchText > cchLongest) throw std::length_error("text too long for a scanner buffer");
    const int cbWanted = static_cast<int>(2 * cchText + 10);
    int cbNow = g_cbScannerBuffer.load(std::memory_order_relaxed);
    while (cbNow < cbWanted && !g_cbScannerBuffer.compare_exchange_weak(cbNow, cbWanted)) {
    }
}

namespace {

// Every block starts with this header: its usable size and its place in
// the list of the scope that was innermost when it was allocated.
struct BlockHeader {
    size_t cbCapacity;
    ScannerMemoryScope::Link link;
};
// Keeps the caller's part aligned as operator new aligns.
constexpr size_t kHeaderSize = (sizeof(BlockHeader) + 15) / 16 * 16;

thread_local ScannerMemoryScope* t_pInnermost = nullptr;

BlockHeader* HeaderOf(void* pBlock)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(pBlock) - kHeaderSize);
}

void Unlink(BlockHeader* header)
{
    if (!header->link.pPrev) return;
    header->link.pPrev->pNext = header->link.pNext;
    header->link.pNext->pPrev = header->link.pPrev;
}

}  // namespace

// Allocates a block with its header, linked into the innermost scope.
void* ScannerAllocInScope(size_t cbCapacity) noexcept
{
    if (cbCapacity > SIZE_MAX - kHeaderSize) return nullptr;
    void* raw = ::operator new(kHeaderSize + cbCapacity, std::nothrow);
    if (!raw) return nullptr;
    BlockHeader* header = static_cast<BlockHeader*>(raw);
    header->cbCapacity = cbCapacity;
    header->link.pPrev = nullptr;
    header->link.pNext = nullptr;
    if (ScannerMemoryScope* scope = t_pInnermost) {
        ScannerMemoryScope::Link* head = &scope->m_head;
        header->link.pPrev = head;
        header->link.pNext = head->pNext;
        head->pNext->pPrev = &header->link;
        head->pNext = &header->link;
    }
    return static_cast<char*>(raw) + kHeaderSize;
}

void* ScannerAlloc(size_t cb) noexcept
{
    return ScannerAllocInScope(cb);
}

void* ScannerRealloc(void* pBlock, size_t cb) noexcept
{
    if (!pBlock) return ScannerAllocInScope(cb);
    BlockHeader* header = HeaderOf(pBlock);
    if (cb <= header->cbCapacity) return pBlock;
    const size_t cbGrown = header->cbCapacity + header->cbCapacity / 2;
    void* pNew = ScannerAllocInScope(cb > cbGrown ? cb : cbGrown);
    // As with realloc, a failure leaves the old block alone; the scope
    // reclaims it when flex drops the pointer.
    if (!pNew) return nullptr;
    std::memcpy(pNew, pBlock, header->cbCapacity);
    ScannerFree(pBlock);
    return pNew;
}

void ScannerFree(void* pBlock) noexcept
{
    if (!pBlock) return;
    BlockHeader* header = HeaderOf(pBlock);
    Unlink(header);
    ::operator delete(static_cast<void*>(header));
}

ScannerMemoryScope::ScannerMemoryScope(size_t cchText) : m_head{&m_head, &m_head}, m_pOuter(t_pInnermost), m_cbBuffer(0)
{
    RaiseScannerBufferSize(cchText);
    m_cbBuffer = static_cast<int>(2 * cchText + 10);
    t_pInnermost = this;
}

int ScannerBufferSizeInForce()
{
    const ScannerMemoryScope* scope = t_pInnermost;
    return scope ? scope->m_cbBuffer : ScannerBufferSize();
}

ScannerMemoryScope::~ScannerMemoryScope()
{
    while (m_head.pNext != &m_head) {
        char* pLink = reinterpret_cast<char*>(m_head.pNext);
        BlockHeader* header = reinterpret_cast<BlockHeader*>(pLink - offsetof(BlockHeader, link));
        ScannerFree(reinterpret_cast<char*>(header) + kHeaderSize);
    }
    t_pInnermost = m_pOuter;
}

void ScannerMemoryScope::Disown() noexcept
{
    while (m_head.pNext != &m_head) {
        Link* pLink = m_head.pNext;
        m_head.pNext = pLink->pNext;
        pLink->pPrev = nullptr;
        pLink->pNext = nullptr;
    }
    m_head.pPrev = &m_head;
}

int ThrowScannerError(const char* pszMessage)
{
    // flex's memory messages are "out of dynamic memory in ..." and "out
    // of memory expanding start-condition stack".
    if (std::strstr(pszMessage, "out of dynamic memory") || std::strstr(pszMessage, "out of memory"))
        throw std::bad_alloc();
    throw std::runtime_error(pszMessage);
}
