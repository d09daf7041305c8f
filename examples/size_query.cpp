// size_query.cpp: the caller-buffer protocol's size query. Quote is asked
// with no buffer first; TYPE_E_BUFFERTOOSMALL gives the size in *pcch, and
// the second call fills a buffer of that size. Here ';' separates the
// recipients that the user typed, so the comma in a name is kept.
#include <recipline/recipline.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    const char* pszLine = argc > 1 ? argv[1] : "Lee, Ann <first.last@host>; bob@host";
    const char* separators[] = {";", nullptr};
    IRecipParser* parser = nullptr;
    int32_t cch = 0;
    HRESULT hr = CreateIRecipParser(&parser);
    if (hr == S_OK && parser) hr = parser->Quote(separators, 0, pszLine, nullptr, 0, &cch);
    std::vector<char> text;
    if (hr == TYPE_E_BUFFERTOOSMALL) {
        text.resize(static_cast<size_t>(cch));
        hr = parser->Quote(separators, 0, pszLine, text.data(), cch, &cch);
    }
    if (hr == S_OK && parser) std::printf("%s\n", text.data());
    if (parser) parser->Release();
    return hr == S_OK && parser ? 0 : 1;
}
