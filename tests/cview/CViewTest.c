/* CViewTest.c: the header's C view against the library built from C++.
   Every slot of the three tables is called through the C structures, with
   results that only the right method gives, so a table whose order, count
   or calling convention differed from the C++ classes' would fail here
   (on the 32-bit Windows build, thiscall). Compiled as C11. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "recipline.h"

/* The slots in the order of the C++ classes, one pointer each. */
_Static_assert(offsetof(IRecipVtbl, Release) == 3 * sizeof(void (*)(void)),
               "IRecip has four slots before its destructor");
_Static_assert(offsetof(IRecipListVtbl, Release) == 6 * sizeof(void (*)(void)),
               "IRecipList has seven slots before its destructor");
_Static_assert(offsetof(IRecipParserVtbl, Release) == 4 * sizeof(void (*)(void)),
               "IRecipParser has five slots before its destructor");
_Static_assert(sizeof(IRecip) == sizeof(void*), "an object is its table pointer");

static int failures;

static void expect(int ok, const char* what, long got)
{
    if (!ok) {
        printf("FAIL %s (got %ld)\n", what, got);
        ++failures;
    }
}

static int prop_is(IRecip* recip, uint32_t tag, const char* want)
{
    char* psz = NULL;
    HRESULT hr = recip->lpVtbl->GetProp(recip, tag, &psz);
    int ok = want ? hr == S_OK && psz && strcmp(psz, want) == 0 : hr == S_FALSE && !psz;
    expect(recip->lpVtbl->FreeBuffer(recip, psz) == S_OK, "FreeBuffer", 0);
    return ok;
}

int main(void)
{
    IRecipParser* parser = NULL;
    IRecipList* list = NULL;
    IRecip* recip = NULL;
    IRecip* got = NULL;
    char buf[128];
    int32_t cch = 0, count = 0;
    HRESULT hr;

    expect(CreateIRecipParser(&parser) == S_OK && parser, "CreateIRecipParser", 0);
    expect(CreateIRecip(&recip) == S_OK && recip, "CreateIRecip", 0);
    if (!parser || !recip) return 1;

    /* IRecipParser: Parse, Format, Quote, Unquote. */
    hr = parser->lpVtbl->Parse(parser, "John Smith <jsmith@host>, bob@host", &list);
    expect(hr == S_OK && list, "Parse", hr);
    if (!list) return 1;
    hr = parser->lpVtbl->Format(parser, list, RECIP_STYLE_ADDRESS_FIRST, 0, NULL, 0, &cch);
    expect(hr == TYPE_E_BUFFERTOOSMALL && cch == 34, "Format's size query", cch);
    hr = parser->lpVtbl->Format(parser, list, RECIP_STYLE_ADDRESS_FIRST, 0, buf, sizeof buf, &cch);
    expect(hr == S_OK && strcmp(buf, "jsmith@host (John Smith)\nbob@host") == 0, "Format", hr);
    hr = parser->lpVtbl->Quote(parser, NULL, 0, "Ann <a.b@host>", buf, sizeof buf, &cch);
    expect(hr == S_OK && strcmp(buf, "Ann <\"a.b\"@host>") == 0, "Quote", hr);
    hr = parser->lpVtbl->Unquote(parser, ";", 0, "\"a.b\"@host, c@d", buf, sizeof buf, &cch);
    expect(hr == S_OK && strcmp(buf, "a.b@host; c@d") == 0, "Unquote", hr);

    /* IRecipList: GetCount, GetAt, RemoveAt, Add, SetAt, SetStyle. */
    expect(list->lpVtbl->GetCount(list, &count) == S_OK && count == 2, "GetCount", count);
    expect(list->lpVtbl->GetAt(list, 0, &got) == S_OK && got, "GetAt", 0);
    if (got) {
        expect(prop_is(got, PR_DISPLAY_NAME, "John Smith"), "GetProp of the name", 0);
        expect(prop_is(got, PR_EMAIL_ADDRESS, "jsmith@host"), "GetProp of the address", 0);
        got->lpVtbl->Release(got);
        got = NULL;
    }
    expect(list->lpVtbl->RemoveAt(list, 0, &got) == S_OK && got, "RemoveAt", 0);
    if (got) {
        expect(prop_is(got, PR_ADDRTYPE, "SMTP"), "GetProp of the removed one", 0);
        got->lpVtbl->Release(got);
    }
    expect(list->lpVtbl->GetCount(list, &count) == S_OK && count == 1, "GetCount after RemoveAt", count);

    /* IRecip: SetProp, then the list takes copies of it. */
    expect(recip->lpVtbl->SetProp(recip, PR_DISPLAY_NAME, "Ann Lee") == S_OK, "SetProp", 0);
    expect(recip->lpVtbl->SetProp(recip, PR_ADDRTYPE, "SMTP") == S_OK, "SetProp", 0);
    expect(recip->lpVtbl->SetProp(recip, PR_EMAIL_ADDRESS, "ann@corp") == S_OK, "SetProp", 0);
    expect(recip->lpVtbl->SetProp(recip, 0x0FFF001Eu, "x") == S_FALSE, "SetProp of a tag not served", 0);
    expect(prop_is(recip, 0x0FFF001Eu, NULL), "GetProp of a tag not served", 0);
    expect(list->lpVtbl->Add(list, recip) == S_OK, "Add", 0);
    expect(list->lpVtbl->SetAt(list, 0, recip) == S_OK, "SetAt", 0);
    expect(list->lpVtbl->SetStyle(list, RECIP_STYLE_NAMES) == S_OK, "SetStyle", 0);
    hr = parser->lpVtbl->Format(parser, list, RECIP_STYLE_LIST_DEFAULT, 0, buf, sizeof buf, &cch);
    expect(hr == S_OK && strcmp(buf, "Ann Lee, Ann Lee") == 0, "Format in the list's style", hr);

    list->lpVtbl->Release(list);
    recip->lpVtbl->Release(recip);
    parser->lpVtbl->Release(parser);
    if (failures == 0) printf("the C view: every slot as the C++ classes have it\n");
    return failures != 0;
}
