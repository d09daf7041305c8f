// Recip.cpp: the property set of one recipient.
#include "Recip.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <utility>

#include "RecipTrace.h"

namespace {
// Constant-initialised, so a sink installed during another file's static
// initialisation is never overwritten.
std::atomic<const RecipTraceSink*> g_pRecipTrace{nullptr};
}  // namespace

void SetRecipTraceSink(const RecipTraceSink* pSink) noexcept
{
    g_pRecipTrace.store(pSink, std::memory_order_release);
}

const RecipTraceSink* ActiveRecipTrace() noexcept
{
    const RecipTraceSink* pSink = g_pRecipTrace.load(std::memory_order_acquire);
    return pSink && *pSink->pbEnabled ? pSink : nullptr;
}

CRecip::CRecip(const CRecip& other)
{
    m_props.reserve(other.m_props.size());
    for (const CProp& prop : other.m_props) {
        m_props.emplace_back();
        if (m_props.back().SetValue(prop.Tag(), prop.Value()) != S_OK) throw std::bad_alloc();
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

std::vector<CProp>::iterator CRecip::Position(uint32_t ulTag)
{
    return std::lower_bound(m_props.begin(), m_props.end(), ulTag,
                            [](const CProp& prop, uint32_t tag) { return prop.Tag() < tag; });
}

HRESULT CRecip::SetProps(uint32_t cValues, const SPropValue* pValues)
{
    // Room for all of them at once: a parsed recipient gets its three
    // properties in one call.
    const size_t cWanted = m_props.size() + cValues;
    if (cWanted > m_props.capacity()) {
        try {
            m_props.reserve(cWanted > 2 * m_props.capacity() ? cWanted : 2 * m_props.capacity());
        } catch (const std::exception&) {
            return E_OUTOFMEMORY;
        }
    }
    for (uint32_t i = 0; i < cValues; ++i) {
        const SPropValue& value = pValues[i];
        auto it = Position(value.ulPropTag);
        if (it != m_props.end() && it->Tag() == value.ulPropTag) {
            if (it->SetValue(value.ulPropTag, value.Value) != S_OK) return E_OUTOFMEMORY;
            continue;
        }
        if (it == m_props.end()) {
            // Room was made above, so nothing moves: the value may be one
            // of this recipient's own.
            m_props.emplace_back();
            if (m_props.back().SetValue(value.ulPropTag, value.Value) != S_OK) {
                m_props.pop_back();
                return E_OUTOFMEMORY;
            }
            continue;
        }
        // The copy is made before the array changes: the value may be one
        // of this recipient's own, which moves when the array does.
        CProp prop;
        if (prop.SetValue(value.ulPropTag, value.Value) != S_OK) return E_OUTOFMEMORY;
        try {
            m_props.insert(it, std::move(prop));
        } catch (const std::exception&) {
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
    const RecipTraceSink* pTrace = ActiveRecipTrace();
    if (pTrace) pTrace->pfnLine("CRecip::GetProps");

    if (!pTags) {
        uint32_t filled = 0;
        for (const CProp& prop : m_props) {
            values[filled].ulPropTag = prop.Tag();
            values[filled].Value = prop.Value();
            if (pTrace) pTrace->pfnProperty(values[filled]);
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
    auto it = std::lower_bound(m_props.begin(), m_props.end(), ulTag,
                               [](const CProp& prop, uint32_t tag) { return prop.Tag() < tag; });
    return it != m_props.end() && it->Tag() == ulTag ? &*it : nullptr;
}

const char* CRecip::FindString(uint32_t ulTag) const
{
    const CProp* prop = Find(ulTag);
    return prop && PropType(ulTag) == PT_STRING8 ? prop->Value().lpszA : nullptr;
}
