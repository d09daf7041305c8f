// RecipParserImpl.cpp: parsing, formatting, quoting and unquoting for the
// host.
#include "RecipParserImpl.h"

#include "BufferProtocol.h"
#include "Guard.h"
#include "RecipListImpl.h"

HRESULT CRecipParserImpl::Quote(const char* const*, int32_t, const char*, char*, int32_t, int32_t*)
{
    return E_NOTIMPL;
}

HRESULT CRecipParserImpl::Unquote(const char*, int32_t, const char*, char*, int32_t, int32_t*)
{
    return E_NOTIMPL;
}

HRESULT CRecipParserImpl::Format(IRecipList* pList, int32_t, int32_t, char* buf, int32_t cb, int32_t* pcch)
{
    if (BadBufferArgs(buf, cb, pcch) || !CRecipListImpl::FromInterface(pList)) return E_INVALIDARG;
    return E_NOTIMPL;
}

HRESULT CRecipParserImpl::Parse(const char*, IRecipList**)
{
    return E_NOTIMPL;
}

void CRecipParserImpl::Release()
{
    delete this;
}
