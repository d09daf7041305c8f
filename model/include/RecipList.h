// RecipList.h: CRecipList, the ordered owning list of recipients.
#ifndef RECIPLINE_MODEL_RECIPLIST_H
#define RECIPLINE_MODEL_RECIPLIST_H

#include <cstdint>

#include "Recip.h"
#include "RecipSequence.h"

// What a list may share between threads: its readers (Count, At, formatting it,
// Recipients() const, copying it) change nothing and may run on any number
// of threads at once; Add, SetAt, RemoveAt, SetStyle, parsing into it and the
// non-const Recipients() change it, and no other thread may use the list
// meanwhile.
class CRecipList {
public:
    CRecipList() = default;
    // Copies every recipient in order with style 2. When memory runs out
    // the new list is left empty.
    CRecipList(const CRecipList& other);
    CRecipList& operator=(const CRecipList&) = delete;
    virtual ~CRecipList();

    uint32_t Count() const { return static_cast<uint32_t>(m_recips.size()); }

    // Appends a deep copy. E_OUTOFMEMORY or E_FAIL (the list's length
    // limit) leave the list as it was.
    HRESULT Add(const CRecip& recip);
    // Replaces every property of the recipient at the index by a copy of
    // the given one's. E_INVALIDARG for an index not below the count.
    HRESULT SetAt(uint32_t nIndex, const CRecip& recip);
    // Unlinks the recipient at the index; ppRecip, when given, receives it
    // (the caller then owns it), otherwise it is destroyed.
    HRESULT RemoveAt(uint32_t nIndex, CRecip** ppRecip);
    // The recipient at the index (which must be below the count).
    const CRecip& At(uint32_t nIndex) const;

    int32_t Style() const { return m_nStyle; }
    void SetStyle(int32_t nStyle) { m_nStyle = nStyle; }

    // Parsing into a list and formatting it live above the model:
    // ParseRecipientList (parse/ParseDriver.h) and FormatRecipientList
    // (format/ListFormat.h).

    // The underlying sequence, which the parser appends to directly; the
    // list owns every pointer in it.
    RecipSequence& Recipients() { return m_recips; }
    const RecipSequence& Recipients() const { return m_recips; }
    // Exchanges the recipients of the two lists (not their styles); nothing
    // is allocated, so nothing can fail.
    void SwapRecipients(CRecipList& other) noexcept { m_recips.swap(other.m_recips); }

private:
    RecipSequence m_recips;
    int32_t m_nStyle = 2;
};

#endif
