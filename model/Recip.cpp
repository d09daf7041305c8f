// Recip.cpp: the property set of one recipient.
#include "Recip.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#include "RecipArena.h"
#include "RecipTrace.h"

namespace {
// Constant-initialised, so a sink installed during another file's static
// initialisation is never overwritten.
std::atomic<const RecipTraceSink*> g_pRecipTrace{nullptr};
}  // namespace

// Keeps the pointer, not a copy, so the sink must outlive its use. The release store pairs with
// the acquire load in ActiveRecipTrace, which thus sees the sink's fields filled in.
void SetRecipTraceSink(const RecipTraceSink* pSink) noexcept
{
    g_pRecipTrace.store(pSink, std::memory_order_release);
}

// Reads the switch through the sink at each call, so turning tracing on or off needs no new sink.
const RecipTraceSink* ActiveRecipTrace() noexcept
{
    const RecipTraceSink* pSink = g_pRecipTrace.load(std::memory_order_acquire);
    return pSink && *pSink->pbEnabled ? pSink : nullptr;
}

CRecip::CRecip(const CRecip& other)
{
    if (!Reserve(other.m_cProps)) throw std::bad_alloc();
    for (const CProp* prop = other.Begin(); prop != other.End(); ++prop) {
        if (CProp::ConstructCopy(m_pProps + m_cProps, *prop)) {
            ++m_cProps;
            continue;
        }
        CProp* copy = new (m_pProps + m_cProps) CProp();
        ++m_cProps;
        if (copy->CopyFrom(*prop) != S_OK) {
            // The destructor does not run for a constructor that throws.
            Clear();
            throw std::bad_alloc();
        }
    }
}

CRecip& CRecip::operator=(const CRecip& other)
{
    if (this != &other) {
        // The copy comes first, so if it throws, this recipient is unchanged. Clear then provides
        // the empty, inline state that TakeOver needs.
        CRecip copy(other);
        Clear();
        TakeOver(copy);
    }
    return *this;
}

CRecip::~CRecip()
{
    Clear();
}

void CRecip::Clear() noexcept
{
    for (uint32_t i = 0; i < m_cProps; ++i) m_pProps[i].~CProp();
    if (!IsInline()) ::operator delete(m_pProps);
    m_pProps = InlineProps();
    m_cProps = 0;
    m_cCapacity = kInlineProps;
}

// This recipient must be empty and inline when called. A heap array changes hands by pointer;
// inline properties lie inside the other object and have to be moved one by one. Either way the
// other ends up empty and usable.
void CRecip::TakeOver(CRecip& other) noexcept
{
    if (!other.IsInline()) {
        m_pProps = other.m_pProps;
        m_cProps = other.m_cProps;
        m_cCapacity = other.m_cCapacity;
        other.m_pProps = other.InlineProps();
        other.m_cProps = 0;
        other.m_cCapacity = kInlineProps;
        return;
    }
    for (uint32_t i = 0; i < other.m_cProps; ++i) {
        new (m_pProps + i) CProp(std::move(other.m_pProps[i]));
        other.m_pProps[i].~CProp();
    }
    m_cProps = other.m_cProps;
    other.m_cProps = 0;
}

bool CRecip::Reserve(uint32_t cWanted) noexcept
{
    if (cWanted <= m_cCapacity) return true;
    // Grows at least twofold, so that repeated single additions seldom reallocate: from a capacity
    // of 4, a wish for 5 gives 8, and one for 9 gives exactly 9.
    const uint32_t cNew = cWanted / 2 >= m_cCapacity ? cWanted : 2 * m_cCapacity;
    // On a 32-bit system the bytes of so many properties may not be counted.
    if (cNew > SIZE_MAX / sizeof(CProp)) return false;
    // This allocation is the last step that can fail; moving a CProp cannot throw. On false the
    // recipient is as it was.
    auto* pNew = static_cast<CProp*>(::operator new(sizeof(CProp) * cNew, std::nothrow));
    if (!pNew) return false;
    for (uint32_t i = 0; i < m_cProps; ++i) {
        new (pNew + i) CProp(std::move(m_pProps[i]));
        m_pProps[i].~CProp();
    }
    if (!IsInline()) ::operator delete(m_pProps);
    m_pProps = pNew;
    m_cCapacity = cNew;
    return true;
}

// Binary search for the first property whose tag is not below ulTag, or m_cProps if there is none.
// With tags 10, 20 and 30, 20 gives 1, 25 gives 2 and 40 gives 3. It relies on the array staying
// sorted by the whole tag, type included.
uint32_t CRecip::Position(uint32_t ulTag) const
{
    const CProp* it =
        std::lower_bound(Begin(), End(), ulTag, [](const CProp& prop, uint32_t tag) { return prop.Tag() < tag; });
    return static_cast<uint32_t>(it - Begin());
}

// Replaces the value of a tag already present and inserts others in order; of duplicates in
// pValues the last one wins. A failure partway keeps the values set before it.
HRESULT CRecip::SetProps(uint32_t cValues, const SPropValue* pValues)
{
    // Room for all of them at once: a parsed recipient gets its three
    // properties in one call.
    if (cValues > UINT32_MAX - m_cProps || !Reserve(m_cProps + cValues)) return E_OUTOFMEMORY;
    for (uint32_t i = 0; i < cValues; ++i) {
        const SPropValue& value = pValues[i];
        const uint32_t pos = Position(value.ulPropTag);
        if (pos < m_cProps && m_pProps[pos].Tag() == value.ulPropTag) {
            if (m_pProps[pos].SetValue(value.ulPropTag, value.Value) != S_OK) return E_OUTOFMEMORY;
            continue;
        }
        if (pos == m_cProps) {
            // Room was made above, so nothing moves: the value may be one
            // of this recipient's own.
            CProp* prop = new (m_pProps + m_cProps) CProp();
            if (prop->SetValue(value.ulPropTag, value.Value) != S_OK) {
                prop->~CProp();
                return E_OUTOFMEMORY;
            }
            ++m_cProps;
            continue;
        }
        // The copy is made before anything moves: the value may be one of
        // this recipient's own. Then the tail moves up by one, into the
        // room made above.
        CProp prop;
        if (prop.SetValue(value.ulPropTag, value.Value) != S_OK) return E_OUTOFMEMORY;
        // The slot past the end holds no object yet, so it is constructed, while the others are
        // assigned. Going downwards moves each property before its slot is overwritten: with 3
        // properties and pos 1, 2 goes to 3, then 1 to 2.
        new (m_pProps + m_cProps) CProp(std::move(m_pProps[m_cProps - 1]));
        for (uint32_t j = m_cProps - 1; j > pos; --j) m_pProps[j] = std::move(m_pProps[j - 1]);
        m_pProps[pos] = std::move(prop);
        ++m_cProps;
    }
    return S_OK;
}

HRESULT CRecip::SetParsed(std::string_view name, std::string_view type, std::string_view address, RecipArena* pArena)
{
    // The three fit the recipient's own room, in tag order.
    if (m_cProps != 0) return E_FAIL;
    const std::string_view texts[kInlineProps] = {name, type, address};
    const uint32_t tags[kInlineProps] = {PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS};
    for (uint32_t i = 0; i < kInlineProps; ++i) {
        if (texts[i].empty()) continue;
        CProp* prop = new (m_pProps + m_cProps) CProp();
        if (pArena && !CProp::FitsInline(texts[i].size())) {
            char* psz = nullptr;
            try {
                psz = pArena->Text(texts[i].data(), texts[i].size());
            } catch (const std::bad_alloc&) {
                prop->~CProp();
                return E_OUTOFMEMORY;
            }
            prop->AdoptArenaText(tags[i], psz);
        } else if (prop->SetString(tags[i], texts[i].data(), texts[i].size()) != S_OK) {
            prop->~CProp();
            return E_OUTOFMEMORY;
        }
        ++m_cProps;
    }
    return S_OK;
}

// The array is newly allocated, but its strings and binaries point into this recipient's own
// storage, so they hold only until the property changes or the recipient goes away. A null pTags
// asks for all properties, in tag order.
HRESULT CRecip::GetProps(const SPropTagArray* pTags, uint32_t* pcValues, SPropValue** ppValues) const
{
    *pcValues = 0;
    *ppValues = nullptr;
    if (pTags && pTags->cValues == 0) return E_INVALIDARG;

    const size_t n = pTags ? pTags->cValues : m_cProps;
    SPropValue* values = new (std::nothrow) SPropValue[n];
    if (!values) return E_OUTOFMEMORY;
    const RecipTraceSink* pTrace = ActiveRecipTrace();
    if (pTrace) pTrace->pfnLine("CRecip::GetProps");

    if (!pTags) {
        uint32_t filled = 0;
        for (const CProp* prop = Begin(); prop != End(); ++prop) {
            values[filled].ulPropTag = prop->Tag();
            values[filled].Value = prop->Value();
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
                // A missing tag keeps its place as an error entry and the call still returns S_OK,
                // so results match pTags index by index and callers must check each type.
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
    // A parsed recipient's few properties are fastest looked at in turn.
    if (m_cProps <= kInlineProps) {
        for (const CProp* prop = Begin(); prop != End(); ++prop) {
            if (prop->Tag() == ulTag) return prop;
        }
        return nullptr;
    }
    const uint32_t pos = Position(ulTag);
    return pos < m_cProps && m_pProps[pos].Tag() == ulTag ? m_pProps + pos : nullptr;
}

const char* CRecip::FindString(uint32_t ulTag) const
{
    const CProp* prop = Find(ulTag);
    // Find matches the type as well, so checking ulTag's type is enough to know that lpszA is the
    // union's valid member.
    return prop && PropType(ulTag) == PT_STRING8 ? prop->Value().lpszA : nullptr;
}
