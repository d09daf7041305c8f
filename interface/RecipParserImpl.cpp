// RecipParserImpl.cpp: the parser object itself. Its operations live in
// RecipParserParse.cpp (Parse, Unquote) and RecipParserFormat.cpp (Quote,
// Format).
#include "RecipParserImpl.h"

void CRecipParserImpl::Release()
{
    delete this;
}
