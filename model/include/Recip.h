// Recip.h: CRecip, one recipient as a set of properties ordered by tag.
#ifndef RECIPLINE_MODEL_RECIP_H
#define RECIPLINE_MODEL_RECIP_H

#include <cstddef>
#include <vector>

#include "Prop.h"

class CRecip {
public:
    CRecip() = default;
    // Deep copies; they throw std::bad_alloc when memory runs out, and the
    // assignment then leaves this recipient unchanged.
    CRecip(const CRecip& other);
    CRecip& operator=(const CRecip& other);
    virtual ~CRecip() = default;

    // Stores a private copy of each value, replacing a property of the same
    // tag. E_OUTOFMEMORY when a copy fails; that property is then as it
    // was before the call (absent, or its old value).
    HRESULT SetProps(uint32_t cValues, const SPropValue* pValues);

    // Hands out a new array (release with delete[]) of shallow records:
    // without a tag array every property in tag order; with one, one record
    // per requested tag, missing ones as PT_ERROR / E_FAIL. A tag array of
    // count 0 is E_INVALIDARG.
    HRESULT GetProps(const SPropTagArray* pTags, uint32_t* pcValues, SPropValue** ppValues) const;

    // The property with exactly this tag, or null.
    const CProp* Find(uint32_t ulTag) const;
    // The string of a PT_STRING8 property, or null when it is not set.
    const char* FindString(uint32_t ulTag) const;

    size_t Count() const { return m_props.size(); }

private:
    // The property with this tag, or where it would go.
    std::vector<CProp>::iterator Position(uint32_t ulTag);

    // Ordered by tag as an unsigned number: display name, address type,
    // address, then anything with the high bit set. A recipient has a few
    // properties; one array of them costs one allocation, where a tree
    // would cost one per property.
    std::vector<CProp> m_props;
};

#endif
