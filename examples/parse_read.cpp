// parse_read.cpp: parses a recipient line (its argument, or an example)
// and reads each recipient back: its display name, address type and
// address, one recipient a line, separated by tabs ("-" for a property
// that is not set).
#include <recipline/recipline.h>

#include <cstdio>

#include "stdout_aside.h"

static void PrintProp(IRecip* recip, uint32_t tag, const char* after)
{
    char* psz = nullptr;
    recip->GetProp(tag, &psz);  // S_FALSE and null when it is not set
    std::printf("%s%s", psz ? psz : "-", after);
    recip->FreeBuffer(psz);
}

int main(int argc, char** argv)
{
    const char* pszLine = argc > 1 ? argv[1] : "John Smith <jsmith@host>, EX:/o=Org/cn=js";
    IRecipParser* parser = nullptr;
    IRecipList* list = nullptr;
    int32_t count = 0;
    HRESULT hr = CreateIRecipParser(&parser);
    if (hr == S_OK && parser) {
        const int saved = stdout_aside_begin();
        hr = parser->Parse(pszLine, &list);
        stdout_aside_end(saved);
    }
    if (hr == S_OK && list) hr = list->GetCount(&count);
    for (int32_t i = 0; hr == S_OK && list && i < count; ++i) {
        IRecip* recip = nullptr;
        hr = list->GetAt(i, &recip);
        if (hr != S_OK || !recip) break;
        PrintProp(recip, PR_DISPLAY_NAME, "\t");
        PrintProp(recip, PR_ADDRTYPE, "\t");
        PrintProp(recip, PR_EMAIL_ADDRESS, "\n");
        recip->Release();
    }
    if (list) list->Release();
    if (parser) parser->Release();
    return hr == S_OK && list ? 0 : 1;
}
