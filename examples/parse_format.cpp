// parse_format.cpp: a host of the library in a dozen lines. It parses a
// recipient line (its argument, or an example) and writes it back as one
// line in the Internet style. What the library prints while it parses goes
// to standard error (stdout_aside.h), so standard output holds the line.
#include <recipline/recipline.h>

#include <cstdio>

#include "stdout_aside.h"

int main(int argc, char** argv)
{
    const char* pszLine = argc > 1 ? argv[1] : "John Smith <jsmith@host>,bob@host";
    IRecipParser* parser = nullptr;
    IRecipList* list = nullptr;
    char text[1024];
    int32_t cch = 0;
    HRESULT hr = CreateIRecipParser(&parser);
    if (hr == S_OK && parser) {
        const int saved = stdout_aside_begin();
        hr = parser->Parse(pszLine, &list);
        stdout_aside_end(saved);
    }
    if (hr == S_OK && list) hr = parser->Format(list, RECIP_STYLE_INTERNET, 0, text, sizeof text, &cch);
    if (hr == S_OK && list) std::puts(text);  // John Smith <jsmith@host>, bob@host
    if (list) list->Release();
    if (parser) parser->Release();
    return hr == S_OK && list ? 0 : 1;
}
