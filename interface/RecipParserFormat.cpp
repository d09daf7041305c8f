// RecipParserFormat.cpp: Quote and Format for the host.
#include "BufferProtocol.h"
#include "Guard.h"
#include "RecipListImpl.h"
#include "RecipParserImpl.h"

// Answers both operations with E_NOTIMPL. Format tests its arguments first, so bad buffer
// arguments or a null or foreign list give E_INVALIDARG instead.
HRESULT CRecipParserImpl::Quote(const char* const*, int32_t, const char*, char*, int32_t, int32_t*)
{
    return E_NOTIMPL;
}

HRESULT CRecipParserImpl::Format(IRecipList* pList, int32_t, int32_t, char* buf, int32_t cb, int32_t* pcch)
{
    if (BadBufferArgs(buf, cb, pcch) || !CRecipListImpl::FromInterface(pList)) return E_INVALIDARG;
    return E_NOTIMPL;
}
