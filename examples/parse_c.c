/* parse_c.c: a C host, through the header's C view. It parses a recipient
   line (its argument, or an example) and prints each recipient's display
   name, address type and address, one a line, separated by tabs. */
#include <recipline/recipline.h>

#include "stdout_aside.h"

static void print_prop(IRecip* recip, uint32_t tag, const char* after)
{
    char* psz = NULL;
    recip->lpVtbl->GetProp(recip, tag, &psz); /* S_FALSE, null: not set */
    printf("%s%s", psz ? psz : "-", after);
    recip->lpVtbl->FreeBuffer(recip, psz);
}

int main(int argc, char** argv)
{
    const char* line = argc > 1 ? argv[1] : "John Smith <jsmith@host>, EX:/o=Org/cn=js";
    IRecipParser* parser = NULL;
    IRecipList* list = NULL;
    int32_t count = 0, i;
    HRESULT hr = CreateIRecipParser(&parser);
    if (hr == S_OK && parser) {
        int saved = stdout_aside_begin();
        hr = parser->lpVtbl->Parse(parser, line, &list);
        stdout_aside_end(saved);
    }
    if (hr == S_OK && list) hr = list->lpVtbl->GetCount(list, &count);
    for (i = 0; hr == S_OK && list && i < count; ++i) {
        IRecip* recip = NULL;
        hr = list->lpVtbl->GetAt(list, i, &recip);
        if (hr != S_OK || !recip) break;
        print_prop(recip, PR_DISPLAY_NAME, "\t");
        print_prop(recip, PR_ADDRTYPE, "\t");
        print_prop(recip, PR_EMAIL_ADDRESS, "\n");
        recip->lpVtbl->Release(recip);
    }
    if (list) list->lpVtbl->Release(list);
    if (parser) parser->lpVtbl->Release(parser);
    return hr == S_OK && list ? 0 : 1;
}
