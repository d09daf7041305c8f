// ListKeeper.h: the list object a parser's next Parse hands out, kept from
// one of its lists that the host released, so that a parse in steady state
// allocates nothing of its own (under Wine an allocation and its free cost
// ten times what they do natively).
//
// Shared by the parser and every list it handed out, each holding a count;
// the last to let go frees it and the list kept in it. Any thread may park
// a list (its Release) while any other takes one (a Parse): one atomic slot,
// the count atomic. A parked list holds no recipients and no count.
#ifndef RECIPLINE_INTERFACE_LISTKEEPER_H
#define RECIPLINE_INTERFACE_LISTKEEPER_H

#include <atomic>
#include <cstdint>

class CRecipListImpl;

class ListKeeper {
public:
    ListKeeper() = default;
    ListKeeper(const ListKeeper&) = delete;
    ListKeeper& operator=(const ListKeeper&) = delete;

    void AddRef() noexcept { m_cRefs.fetch_add(1, std::memory_order_relaxed); }
    // Frees the keeper and its parked list when this was the last count.
    void Release() noexcept;
    // The parked list, or null; the caller owns it.
    CRecipListImpl* Take() noexcept { return m_pParked.exchange(nullptr, std::memory_order_acquire); }
    // Parks an emptied list unless one is parked already (false: the
    // caller still owns it).
    bool Park(CRecipListImpl* pList) noexcept;

private:
    ~ListKeeper();

    std::atomic<uint32_t> m_cRefs{1};
    std::atomic<CRecipListImpl*> m_pParked{nullptr};
};

#endif
