// Prop.cpp: copying and releasing property values by their type.
#include "Prop.h"

#include <cstring>
#include <new>

#include "RecipArena.h"
#include "ShortCopy.h"

bool IsTagOnlyType(uint16_t nType)
{
    switch (nType) {
    case PT_CLSID:
    case 4098:
    case 4099:
    case 4100:
    case 4101:
    case 4102:
    case 4103:
    case 4116:
    case 4126:
    case 4127:
    case 4160:
    case 4168:
    case 4354: return true;
    default: return false;
    }
}

CProp::~CProp()
{
    // Most properties are strings kept in the property itself: nothing to free.
    if (PropType(m_ulTag) == PT_STRING8 && m_storage[kInlineString - 1] == 0) return;
    ReleaseOld(m_ulTag, m_storage[kInlineString - 1], Stored());
}

CProp::CProp(CProp&& other) noexcept : m_ulTag(0), m_storage()
{
    TakeOver(other);
}

CProp& CProp::operator=(CProp&& other) noexcept
{
    if (this != &other) {
        ReleaseValue();
        TakeOver(other);
    }
    return *this;
}

PropValueUnion CProp::Stored() const
{
    PropValueUnion value;
    std::memcpy(&value, m_storage, sizeof value);
    return value;
}

void CProp::Store(const PropValueUnion& value)
{
    std::memcpy(m_storage, &value, sizeof value);
}

PropValueUnion CProp::Value() const
{
    if (!IsInline()) return Stored();
    PropValueUnion value = {};
    value.lpszA = const_cast<char*>(m_storage);
    return value;
}

// This property holds no value of its own when called. The whole storage
// goes over: an inline string, or a value with its marker.
void CProp::TakeOver(CProp& other) noexcept
{
    m_ulTag = other.m_ulTag;
    std::memcpy(m_storage, other.m_storage, sizeof m_storage);
    other.m_ulTag = 0;
    other.Store(PropValueUnion());
}

void CProp::ReleaseOld(uint32_t ulOldTag, char cOldMarker, const PropValueUnion& old) noexcept
{
    switch (PropType(ulOldTag)) {
    case PT_STRING8:
        if (cOldMarker == kOwnArray) {
            delete[] old.lpszA;
        } else if (cOldMarker == kArenaText && old.lpszA) {
            RecipArena::ReleaseText(old.lpszA);
        }
        break;
    case PT_UNICODE: delete[] old.lpszW; break;
    case PT_BINARY: delete[] old.bin.lpb; break;
    default: break;
    }
}

void CProp::ReleaseValue()
{
    ReleaseOld(m_ulTag, m_storage[kInlineString - 1], Stored());
    m_ulTag = 0;
    Store(PropValueUnion());
}

// The copy is made before the old value is released, so a failed
// allocation leaves the property exactly as it was.
HRESULT CProp::SetValue(uint32_t ulTag, const PropValueUnion& value)
{
    PropValueUnion copy = {};
    const uint16_t nType = PropType(ulTag);
    if (nType == PT_STRING8) {
        const char* src = value.lpszA ? value.lpszA : "";
        const size_t n = std::strlen(src) + 1;
        if (n <= kInlineString) {
            // Nothing can fail here. The text may lie in this property's
            // own storage or in the array it owns, and the storage holds
            // the pointer to that array: the old value is noted, the text
            // moved in, and only then is the old array freed.
            const uint32_t ulOldTag = m_ulTag;
            const char cOldMarker = m_storage[kInlineString - 1];
            const PropValueUnion old = Stored();
            std::memmove(m_storage, src, n);
            m_storage[kInlineString - 1] = 0;
            m_ulTag = ulTag;
            ReleaseOld(ulOldTag, cOldMarker, old);
            return S_OK;
        }
        copy.lpszA = new (std::nothrow) char[n];
        if (!copy.lpszA) return E_OUTOFMEMORY;
        std::memcpy(copy.lpszA, src, n);
    } else if (nType == PT_UNICODE) {
        static const uint16_t kEmpty[1] = {0};
        const uint16_t* src = value.lpszW ? value.lpszW : kEmpty;
        size_t n = 0;
        while (src[n]) ++n;
        copy.lpszW = new (std::nothrow) uint16_t[n + 1];
        if (!copy.lpszW) return E_OUTOFMEMORY;
        std::memcpy(copy.lpszW, src, (n + 1) * sizeof(uint16_t));
    } else if (nType == PT_BINARY) {
        copy.bin.cb = value.bin.cb;
        copy.bin.lpb = new (std::nothrow) uint8_t[value.bin.cb ? value.bin.cb : 1];
        if (!copy.bin.lpb) return E_OUTOFMEMORY;
        if (value.bin.cb) std::memcpy(copy.bin.lpb, value.bin.lpb, value.bin.cb);
    } else if (!IsTagOnlyType(nType)) {
        copy = value;
    }
    ReleaseValue();
    m_ulTag = ulTag;
    Store(copy);
    if (nType == PT_STRING8) m_storage[kInlineString - 1] = kOwnArray;
    return S_OK;
}

HRESULT CProp::SetString(uint32_t ulTag, const char* pch, size_t cch)
{
    if (cch < kInlineString) {
        // As SetValue: the text may be this property's own.
        const uint32_t ulOldTag = m_ulTag;
        const char cOldMarker = m_storage[kInlineString - 1];
        const PropValueUnion old = Stored();
        CopyShort(m_storage, pch, cch);
        m_storage[cch] = 0;
        m_storage[kInlineString - 1] = 0;
        m_ulTag = ulTag;
        ReleaseOld(ulOldTag, cOldMarker, old);
        return S_OK;
    }
    PropValueUnion copy = {};
    copy.lpszA = new (std::nothrow) char[cch + 1];
    if (!copy.lpszA) return E_OUTOFMEMORY;
    std::memcpy(copy.lpszA, pch, cch);
    copy.lpszA[cch] = 0;
    ReleaseValue();
    m_ulTag = ulTag;
    Store(copy);
    m_storage[kInlineString - 1] = kOwnArray;
    return S_OK;
}

HRESULT CProp::CopyFrom(const CProp& other)
{
    if (&other == this) return S_OK;
    if (PropType(other.m_ulTag) == PT_STRING8 && other.m_storage[kInlineString - 1] == kArenaText) {
        const PropValueUnion shared = other.Stored();
        if (shared.lpszA) RecipArena::RetainText(shared.lpszA);
        ReleaseValue();
        std::memcpy(m_storage, other.m_storage, kInlineString);
        m_ulTag = other.m_ulTag;
        return S_OK;
    }
    if (!other.IsInline()) return SetValue(other.m_ulTag, other.Value());
    ReleaseValue();
    std::memcpy(m_storage, other.m_storage, kInlineString);
    m_ulTag = other.m_ulTag;
    return S_OK;
}

void CProp::AdoptArenaText(uint32_t ulTag, char* psz) noexcept
{
    ReleaseValue();
    PropValueUnion value = {};
    value.lpszA = psz;
    Store(value);
    m_storage[kInlineString - 1] = kArenaText;
    m_ulTag = ulTag;
}

bool CProp::ConstructCopy(void* pWhere, const CProp& other) noexcept
{
    const uint16_t nType = PropType(other.m_ulTag);
    if (nType == PT_UNICODE || nType == PT_BINARY) return false;
    if (nType == PT_STRING8) {
        const char cMarker = other.m_storage[kInlineString - 1];
        if (cMarker == kOwnArray) return false;
        if (cMarker == kArenaText) {
            const PropValueUnion shared = other.Stored();
            if (shared.lpszA) RecipArena::RetainText(shared.lpszA);
        }
    }
    // Every other kind is its storage: an inline string with its marker,
    // a shared text's pointer, a number, or the zeros of a tag-only type.
    CProp* copy = new (pWhere) CProp(Uninitialised{});
    copy->m_ulTag = other.m_ulTag;
    std::memcpy(copy->m_storage, other.m_storage, kInlineString);
    return true;
}
