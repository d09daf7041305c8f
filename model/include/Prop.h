// Prop.h: typed property values as MAPI lays them out, and CProp, which owns
// one property's value memory.
#ifndef RECIPLINE_MODEL_PROP_H
#define RECIPLINE_MODEL_PROP_H

#include <cstddef>
#include <cstdint>

#include "RecipTypes.h"

// Value types (low 16 bits of a tag) that CProp treats specially.
enum : uint16_t {
    PT_LONG = 3,
    PT_ERROR = 10,
    PT_STRING8 = 30,
    PT_UNICODE = 31,
    PT_CLSID = 72,
    PT_BINARY = 258,
};

inline uint16_t PropType(uint32_t ulTag)
{
    return static_cast<uint16_t>(ulTag & 0xFFFFu);
}
inline uint32_t ChangePropType(uint32_t ulTag, uint16_t nType)
{
    return (ulTag & 0xFFFF0000u) | nType;
}

// Multi-valued types and PT_CLSID carry no value here: only their tag is kept.
bool IsTagOnlyType(uint16_t nType);

struct SBinary {
    uint32_t cb;
    uint8_t* lpb;
};

union PropValueUnion {
    char* lpszA;
    uint16_t* lpszW;  // UTF-16 units on every platform
    SBinary bin;
    int32_t l;
    int32_t err;
    int64_t li;
    void* pv;
};

// One property as it crosses CRecip::SetProps and CRecip::GetProps.
struct SPropValue {
    uint32_t ulPropTag;
    uint32_t dwAlignPad;
    PropValueUnion Value;
};

// A count followed by that many tags.
struct SPropTagArray {
    uint32_t cValues;
    uint32_t aulPropTag[1];
};

class CProp {
public:
    CProp() : m_ulTag(0), m_storage() {}
    virtual ~CProp();
    CProp(const CProp&) = delete;
    CProp& operator=(const CProp&) = delete;
    // Moves take the value over, and the moved-from property is left
    // empty; a string kept in the property itself is copied over.
    CProp(CProp&& other) noexcept;
    CProp& operator=(CProp&& other) noexcept;

    // Stores the new tag and a private copy of the value, releasing the old
    // value. On a failed allocation the result is E_OUTOFMEMORY and the
    // property is unchanged.
    HRESULT SetValue(uint32_t ulTag, const PropValueUnion& value);

    // SetValue of a PT_STRING8 tag with the cch bytes at pch (none of them
    // zero; no terminator needed) as its string, without measuring it.
    HRESULT SetString(uint32_t ulTag, const char* pch, size_t cch);

    // SetValue with other's tag and value; a string kept in other itself
    // is copied as its storage, without measuring it again, and a text of
    // an arena (RecipArena::Text) is shared, with a count of its own.
    HRESULT CopyFrom(const CProp& other);

    // Constructs at pWhere a copy of other when that needs no allocation
    // (a string kept in the property, a text of an arena, which is then
    // shared, or a value that owns no memory) and returns true; otherwise
    // constructs nothing and returns false (use CopyFrom).
    static bool ConstructCopy(void* pWhere, const CProp& other) noexcept;

    // Whether a string of cch bytes is kept in the property itself.
    static bool FitsInline(size_t cch) { return cch < kInlineString; }
    // Takes a PT_STRING8 tag and a text of an arena, with the count that
    // came with it, as its value, releasing the old value. Cannot fail.
    void AdoptArenaText(uint32_t ulTag, char* psz) noexcept;

    uint32_t Tag() const { return m_ulTag; }
    // The value as the union gives it; a string kept in the property
    // itself is a pointer into the property, valid while it is unchanged.
    PropValueUnion Value() const;

private:
    // Strings up to this size, terminator included, are kept in the
    // property itself rather than in an array of their own: most display
    // names, address types and addresses fit, and a parsed recipient then
    // costs one allocation per property instead of two. The same bytes
    // hold the value of every other kind, so a property costs the string
    // room and no more.
    static constexpr size_t kInlineString = 40;
    // The last byte of the storage tells how a PT_STRING8 value is kept:
    // 0 (the terminator, or a byte after it) when the string is the
    // storage itself, kOwnArray when the storage holds a pointer to an
    // array of its own, kArenaText when it holds a pointer to a counted
    // text of an arena.
    static constexpr char kOwnArray = 1;
    static constexpr char kArenaText = 2;

    struct Uninitialised {};
    explicit CProp(Uninitialised) : m_ulTag(0) {}

    bool IsInline() const { return PropType(m_ulTag) == PT_STRING8 && m_storage[kInlineString - 1] == 0; }
    PropValueUnion Stored() const;
    void Store(const PropValueUnion& value);
    // Frees an old value of the given tag and storage marker, once a new
    // value has taken its place.
    static void ReleaseOld(uint32_t ulOldTag, char cOldMarker, const PropValueUnion& old) noexcept;
    // Frees what the value owns and leaves the property empty (tag 0).
    void ReleaseValue();
    void TakeOver(CProp& other) noexcept;

    uint32_t m_ulTag;
    alignas(PropValueUnion) char m_storage[kInlineString];
    static_assert(sizeof(PropValueUnion) < kInlineString, "the marker byte lies past the value");
};

#endif
