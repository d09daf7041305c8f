// Factories.cpp: the library's only exports.
#include <new>

#include "RecipImpl.h"
#include "RecipListImpl.h"
#include "RecipParserImpl.h"
#include "recipline.h"

#if defined(_WIN32)
#define RECIPLINE_EXPORT
#else
#define RECIPLINE_EXPORT __attribute__((visibility("default")))
#endif

namespace {
// A failed allocation of the object itself is reported as a null object
// with S_OK, as the host expects.
template <typename Impl, typename Iface>
HRESULT CreateObject(Iface** pp)
{
    if (!pp) return E_INVALIDARG;
    *pp = new (std::nothrow) Impl();
    return S_OK;
}
}  // namespace

extern "C" {
RECIPLINE_EXPORT HRESULT RECIPLINE_CALL CreateIRecip(IRecip** ppRecip)
{
    return CreateObject<CRecipImpl>(ppRecip);
}

RECIPLINE_EXPORT HRESULT RECIPLINE_CALL CreateIRecipList(IRecipList** ppList)
{
    return CreateObject<CRecipListImpl>(ppList);
}

RECIPLINE_EXPORT HRESULT RECIPLINE_CALL CreateIRecipParser(IRecipParser** ppParser)
{
    return CreateObject<CRecipParserImpl>(ppParser);
}
}
