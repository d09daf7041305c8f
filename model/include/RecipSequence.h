// RecipSequence.h: the pointers of a list's recipients, side by side, with
// room for a few of them inside the sequence itself.
#ifndef RECIPLINE_MODEL_RECIPSEQUENCE_H
#define RECIPLINE_MODEL_RECIPSEQUENCE_H

#include <cstddef>
#include <cstdint>

class CRecip;

// Most lines hold a handful of recipients; their pointers are kept in the
// sequence, so a parsed list is the list object alone, and only a longer
// one takes an array of its own (growing by doubling). The recipient at an
// index is found without walking, and without changing anything.
//
// The sequence holds pointers only: it neither makes nor deletes
// recipients (its list does). Threads: the const members change nothing
// and may run on any number of threads at once; every other member
// changes the sequence, and no other thread may use it meanwhile.
class RecipSequence {
public:
    using value_type = CRecip*;
    using iterator = CRecip**;
    using const_iterator = CRecip* const*;

    // Pointers kept inside the sequence before it takes an array.
    static constexpr size_t kInline = 16;

    RecipSequence() noexcept = default;
    ~RecipSequence();
    RecipSequence(const RecipSequence&) = delete;
    RecipSequence& operator=(const RecipSequence&) = delete;

    size_t size() const { return m_cSize; }
    bool empty() const { return m_cSize == 0; }
    size_t capacity() const { return m_cCapacity; }
    // The most pointers a sequence can hold.
    static size_t max_size();

    iterator begin() { return m_pItems; }
    iterator end() { return m_pItems + m_cSize; }
    const_iterator begin() const { return m_pItems; }
    const_iterator end() const { return m_pItems + m_cSize; }
    CRecip*& operator[](size_t i) { return m_pItems[i]; }
    CRecip* operator[](size_t i) const { return m_pItems[i]; }
    CRecip*& front() { return m_pItems[0]; }
    CRecip*& back() { return m_pItems[m_cSize - 1]; }

    // Room for at least cWanted pointers. Throws std::bad_alloc, or
    // std::length_error beyond max_size(); the sequence is then as it was.
    void reserve(size_t cWanted);
    // Appends; throws as reserve does, leaving the sequence as it was.
    void push_back(CRecip* pRecip);
    // Removes the pointers in [first, last) and returns where the next one
    // now is. Nothing is allocated or freed.
    iterator erase(iterator first, iterator last) noexcept;
    iterator erase(iterator it) noexcept { return erase(it, it + 1); }
    void clear() noexcept { m_cSize = 0; }
    // Exchanges the contents of the two sequences; nothing is allocated,
    // so nothing can fail.
    void swap(RecipSequence& other) noexcept;

private:
    bool IsInline() const { return m_pItems == m_inline; }
    // Takes other's pointers over; this sequence is empty and inline when
    // called, and other is left so.
    void TakeOver(RecipSequence& other) noexcept;

    CRecip** m_pItems = m_inline;
    size_t m_cSize = 0;
    size_t m_cCapacity = kInline;
    CRecip* m_inline[kInline];
};

#endif
