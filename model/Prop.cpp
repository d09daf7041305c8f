// Prop.cpp: copying and releasing property values by their type.
#include "Prop.h"

#include <cstring>
#include <new>

bool IsTagOnlyType(uint16_t nType)
{
    switch (nType) {
    case PT_CLSID:
    case 4098: case 4099: case 4100: case 4101: case 4102: case 4103:
    case 4116: case 4126: case 4127: case 4160: case 4168: case 4354:
        return true;
    default:
        return false;
    }
}

CProp::~CProp()
{
    ReleaseValue();
}

CProp::CProp(CProp&& other) noexcept : m_ulTag(0), m_Value()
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

// This property holds no value of its own when called.
void CProp::TakeOver(CProp& other) noexcept
{
    m_ulTag = other.m_ulTag;
    if (PropType(other.m_ulTag) == PT_STRING8 && other.IsInline()) {
        std::memcpy(m_szInline, other.m_szInline, sizeof m_szInline);
        m_Value.lpszA = m_szInline;
    } else {
        m_Value = other.m_Value;
    }
    other.m_ulTag = 0;
    other.m_Value = PropValueUnion();
}

void CProp::ReleaseValue()
{
    switch (PropType(m_ulTag)) {
    case PT_STRING8: if (!IsInline()) delete[] m_Value.lpszA; break;
    case PT_UNICODE: delete[] m_Value.lpszW; break;
    case PT_BINARY: delete[] m_Value.bin.lpb; break;
    default: break;
    }
    m_Value = PropValueUnion();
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
            // Nothing can fail here. The text may be this property's own
            // value, so it is moved in before the old value is released.
            std::memmove(m_szInline, src, n);
            ReleaseValue();
            m_ulTag = ulTag;
            m_Value.lpszA = m_szInline;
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
    m_Value = copy;
    return S_OK;
}
