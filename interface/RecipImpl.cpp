// RecipImpl.cpp: the three string properties of a recipient, for the host.
#include "RecipImpl.h"

#include <cstring>
#include <memory>
#include <new>

#include "Guard.h"
#include "OwnObject.h"
#include "TracePoints.h"

// Serves a recipient's strings to the host. Reads hand out a fresh array that comes back through
// FreeBuffer, and writes go to m_recip through SetProps. Only the three tags tested here are
// served; others yield S_FALSE. Null arguments are refused before GuardedCall wraps the work that
// may throw.
bool IsServedTag(uint32_t ulTag)
{
    return ulTag == PR_DISPLAY_NAME || ulTag == PR_ADDRTYPE || ulTag == PR_EMAIL_ADDRESS;
}

CRecipImpl* CRecipImpl::FromInterface(IRecip* pRecip)
{
    return OwnObjectFrom<CRecipImpl>(pRecip);
}

HRESULT CRecipImpl::GetProp(uint32_t ulTag, char** ppsz)
{
    if (!ppsz) return E_INVALIDARG;
    *ppsz = nullptr;
    return GuardedCall([&]() -> HRESULT {
        // With tracing on the property is read through GetProps, which
        // traces the read; otherwise it is looked up directly.
        bool bFound = false;
        const char* value = nullptr;
        // Declared outside the branch because value may point into this array until the memcpy
        // below is done.
        std::unique_ptr<SPropValue[]> values;
        if (g_bTraceEnabled) {
            SPropTagArray tags = {1, {ulTag}};
            uint32_t cValues = 0;
            SPropValue* pValues = nullptr;
            const HRESULT hr = m_recip.GetProps(&tags, &cValues, &pValues);
            if (hr < 0) return hr;
            values.reset(pValues);
            bFound = PropType(values[0].ulPropTag) != PT_ERROR;
            if (bFound) value = values[0].Value.lpszA;
        } else if (const CProp* prop = m_recip.Find(ulTag)) {
            bFound = true;
            value = prop->Value().lpszA;
        }
        // Tested after the lookup, so with tracing on, a read of an unserved tag still goes
        // through GetProps.
        if (!IsServedTag(ulTag) || !bFound) return S_FALSE;
        // A property that is set but holds a null string gives S_OK with *ppsz still null.
        if (!value) return S_OK;
        // The terminator is counted: "abc" gives 4.
        const size_t n = std::strlen(value) + 1;
        *ppsz = new (std::nothrow) char[n];
        if (!*ppsz) return E_OUTOFMEMORY;
        std::memcpy(*ppsz, value, n);
        return S_OK;
    });
}

HRESULT CRecipImpl::FreeBuffer(char* psz)
{
    // Matches the new char[] in GetProp; null is harmless.
    delete[] psz;
    return S_OK;
}

HRESULT CRecipImpl::SetProp(uint32_t ulTag, const char* psz)
{
    if (!psz) return E_INVALIDARG;
    if (!IsServedTag(ulTag)) return S_FALSE;
    return GuardedCall([&]() -> HRESULT {
        SPropValue value = {};
        value.ulPropTag = ulTag;
        value.dwAlignPad = 0;
        value.Value.lpszA = const_cast<char*>(psz);
        return m_recip.SetProps(1, &value);
    });
}

void CRecipImpl::Release()
{
    delete this;
}
