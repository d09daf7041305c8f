// Recip.h: CRecip, one recipient as a set of properties ordered by tag.
#ifndef RECIPLINE_MODEL_RECIP_H
#define RECIPLINE_MODEL_RECIP_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Prop.h"

class RecipArena;

class CRecip {
public:
    // A recipient is made on the heap with `new`, or by a parse in an
    // arena's block (RecipArena.h); `delete` releases either kind, on any
    // thread.
    static void* operator new(size_t cb);
    static void* operator new(size_t cb, RecipArena& arena);
    static void operator delete(void* pRecip) noexcept;
    static void operator delete(void* pRecip, RecipArena& arena) noexcept;

    CRecip() = default;
    // Deep copies; they throw std::bad_alloc when memory runs out, and the
    // assignment then leaves this recipient unchanged.
    CRecip(const CRecip& other);
    CRecip& operator=(const CRecip& other);
    virtual ~CRecip();

    // Stores a private copy of each value, replacing a property of the same
    // tag. E_OUTOFMEMORY when a copy fails; that property is then as it
    // was before the call (absent, or its old value).
    HRESULT SetProps(uint32_t cValues, const SPropValue* pValues);

    // A recipient without properties takes those a parse gives it: the
    // display name, the address type and the address, each only when not
    // empty (the texts hold no zero byte). E_OUTOFMEMORY when a copy
    // fails; the properties stored by then stay. E_FAIL for a recipient
    // that has properties already. With an arena, a text too long to be
    // kept in its property is made in the arena (RecipArena::Text).
    HRESULT SetParsed(std::string_view name, std::string_view type, std::string_view address,
                      RecipArena* pArena = nullptr);

    // Hands out a new array (release with delete[]) of shallow records:
    // without a tag array every property in tag order; with one, one record
    // per requested tag, missing ones as PT_ERROR / E_FAIL. A tag array of
    // count 0 is E_INVALIDARG.
    HRESULT GetProps(const SPropTagArray* pTags, uint32_t* pcValues, SPropValue** ppValues) const;

    // The property with exactly this tag, or null.
    const CProp* Find(uint32_t ulTag) const;
    // The string of a PT_STRING8 property, or null when it is not set.
    const char* FindString(uint32_t ulTag) const;

    size_t Count() const { return m_cProps; }

private:
    // A parsed recipient has at most these three: display name, address
    // type and address. They are kept in the recipient itself, so making
    // one costs a single allocation and releasing it a single free; a
    // recipient given more moves them all to an array of its own.
    static constexpr uint32_t kInlineProps = 3;

    const CProp* Begin() const { return m_pProps; }
    const CProp* End() const { return m_pProps + m_cProps; }
    // The index of the property with this tag, or where it would go.
    uint32_t Position(uint32_t ulTag) const;
    // Room for at least cWanted properties; false when memory runs out
    // (nothing has changed then).
    bool Reserve(uint32_t cWanted) noexcept;
    // Destroys every property and frees an array of its own.
    void Clear() noexcept;
    // Takes other's properties over (this one holds none); other is left
    // empty. Moving a property cannot fail.
    void TakeOver(CRecip& other) noexcept;
    bool IsInline() const { return m_pProps == InlineProps(); }
    CProp* InlineProps() { return reinterpret_cast<CProp*>(m_inline); }
    const CProp* InlineProps() const { return reinterpret_cast<const CProp*>(m_inline); }

    // Ordered by tag as an unsigned number: display name, address type,
    // address, then anything with the high bit set. The first m_cProps of
    // m_pProps are constructed; m_pProps is m_inline or a heap array of
    // m_cCapacity.
    CProp* m_pProps = InlineProps();
    uint32_t m_cProps = 0;
    uint32_t m_cCapacity = kInlineProps;
    alignas(CProp) unsigned char m_inline[kInlineProps * sizeof(CProp)];
};

#endif
