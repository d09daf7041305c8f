// RecipParserParse.cpp: Parse and Unquote for the host.
#include "BufferProtocol.h"
#include "Guard.h"
#include "RecipParserImpl.h"

HRESULT CRecipParserImpl::Unquote(const char*, int32_t, const char*, char*, int32_t, int32_t*)
{
    return E_NOTIMPL;
}

HRESULT CRecipParserImpl::Parse(const char*, IRecipList**)
{
    return E_NOTIMPL;
}
