// build_list.cpp: a list built by hand, recipient by recipient, and
// written as one line in each of the three styles. Add copies the
// recipient, which stays the caller's to release.
#include <recipline/recipline.h>

#include <cstdio>

static HRESULT AddRecipient(IRecipList* list, const char* name, const char* type, const char* address)
{
    IRecip* recip = nullptr;
    HRESULT hr = CreateIRecip(&recip);
    if (hr == S_OK && !recip) hr = E_OUTOFMEMORY;
    if (hr == S_OK && name) hr = recip->SetProp(PR_DISPLAY_NAME, name);
    if (hr == S_OK) hr = recip->SetProp(PR_ADDRTYPE, type);
    if (hr == S_OK) hr = recip->SetProp(PR_EMAIL_ADDRESS, address);
    if (hr == S_OK) hr = list->Add(recip);
    if (recip) recip->Release();
    return hr;
}

int main()
{
    IRecipParser* parser = nullptr;
    IRecipList* list = nullptr;
    char text[256];
    int32_t cch = 0;
    HRESULT hr = CreateIRecipParser(&parser);
    if (hr == S_OK && parser) hr = CreateIRecipList(&list);
    if (hr == S_OK && list) hr = AddRecipient(list, "Lee, Ann", "SMTP", "ann@corp");
    if (hr == S_OK && list) hr = AddRecipient(list, nullptr, "EX", "/o=Org/cn=js");
    for (int32_t style = RECIP_STYLE_ADDRESS_FIRST; hr == S_OK && list && style <= RECIP_STYLE_NAMES; ++style) {
        hr = parser->Format(list, style, 0, text, sizeof text, &cch);
        if (hr == S_OK) std::printf("%d: %s\n", static_cast<int>(style), text);
    }
    if (list) list->Release();
    if (parser) parser->Release();
    return hr == S_OK && list ? 0 : 1;
}
