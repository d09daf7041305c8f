// RecipImpl.cpp: the three string properties of a recipient, for the host.
#include "RecipImpl.h"

#include <cstring>
#include <new>

#include "Guard.h"

bool IsServedTag(uint32_t ulTag)
{
    return ulTag == PR_DISPLAY_NAME || ulTag == PR_ADDRTYPE || ulTag == PR_EMAIL_ADDRESS;
}

CRecipImpl* CRecipImpl::FromInterface(IRecip* pRecip)
{
    return pRecip ? dynamic_cast<CRecipImpl*>(pRecip) : nullptr;
}

HRESULT CRecipImpl::GetProp(uint32_t ulTag, char** ppsz)
{
    if (!ppsz) return E_INVALIDARG;
    *ppsz = nullptr;
    return GuardedCall([&]() -> HRESULT {
        SPropTagArray tags = {1, {ulTag}};
        uint32_t cValues = 0;
        SPropValue* values = nullptr;
        HRESULT hr = m_recip.GetProps(&tags, &cValues, &values);
        if (hr < 0) return hr;
        hr = S_OK;
        if (!IsServedTag(ulTag) || PropType(values[0].ulPropTag) == PT_ERROR) {
            hr = S_FALSE;
        } else if (const char* value = values[0].Value.lpszA) {
            const size_t n = std::strlen(value) + 1;
            *ppsz = new (std::nothrow) char[n];
            if (*ppsz) {
                std::memcpy(*ppsz, value, n);
            } else {
                hr = E_OUTOFMEMORY;
            }
        }
        delete[] values;
        return hr;
    });
}

HRESULT CRecipImpl::FreeBuffer(char* psz)
{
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
