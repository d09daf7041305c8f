// Recip.cpp: the property set of one recipient.
#include "Recip.h"

#include <new>
#include <utility>

#include "TracePoints.h"

CRecip::CRecip(const CRecip& other)
{
    for (const auto& entry : other.m_props) {
        CProp& prop = m_props[entry.first];
        if (prop.SetValue(entry.second.Tag(), entry.second.Value()) != S_OK) throw std::bad_alloc();
    }
}

CRecip& CRecip::operator=(const CRecip& other)
{
    if (this != &other) {
        CRecip copy(other);
        m_props.swap(copy.m_props);
    }
    return *this;
}

HRESULT CRecip::SetProps(uint32_t cValues, const SPropValue* pValues)
{
    for (uint32_t i = 0; i < cValues; ++i) {
        const SPropValue& value = pValues[i];
        auto it = m_props.find(value.ulPropTag);
        const bool bNew = it == m_props.end();
        if (bNew) {
            try {
                it = m_props.emplace(std::piecewise_construct, std::forward_as_tuple(value.ulPropTag),
                                     std::forward_as_tuple()).first;
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
        }
        if (it->second.SetValue(value.ulPropTag, value.Value) != S_OK) {
            // A property that could not be stored is not left behind empty.
            if (bNew) m_props.erase(it);
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

HRESULT CRecip::GetProps(const SPropTagArray* pTags, uint32_t* pcValues, SPropValue** ppValues) const
{
    *pcValues = 0;
    *ppValues = nullptr;
    if (pTags && pTags->cValues == 0) return E_INVALIDARG;

    const size_t n = pTags ? pTags->cValues : m_props.size();
    SPropValue* values = new (std::nothrow) SPropValue[n];
    if (!values) return E_OUTOFMEMORY;
    if (g_bTraceEnabled) LogTrace(0, 1, "CRecip::GetProps");

    if (!pTags) {
        uint32_t filled = 0;
        for (const auto& entry : m_props) {
            values[filled].ulPropTag = entry.second.Tag();
            values[filled].Value = entry.second.Value();
            if (g_bTraceEnabled) TracePropertyLine(values[filled]);
            ++filled;
        }
        *pcValues = filled;
    } else {
        for (uint32_t i = 0; i < pTags->cValues; ++i) {
            const uint32_t ulTag = pTags->aulPropTag[i];
            if (const CProp* prop = Find(ulTag)) {
                values[i].ulPropTag = ulTag;
                values[i].Value = prop->Value();
            } else {
                values[i].ulPropTag = ChangePropType(ulTag, PT_ERROR);
                values[i].Value.err = E_FAIL;
            }
        }
        *pcValues = pTags->cValues;
    }
    *ppValues = values;
    return S_OK;
}

const CProp* CRecip::Find(uint32_t ulTag) const
{
    auto it = m_props.find(ulTag);
    return it == m_props.end() ? nullptr : &it->second;
}

const char* CRecip::FindString(uint32_t ulTag) const
{
    const CProp* prop = Find(ulTag);
    return prop && PropType(ulTag) == PT_STRING8 ? prop->Value().lpszA : nullptr;
}
