// Round trip: parse the text, format the list in every style with every
// flag combination, quote what came out and unquote that. Every step keeps
// its promises, and the same text gives the same texts twice.
#include <cstring>

#include "FuzzSupport.h"

using namespace fuzz;

namespace {

BufferResult Quote(const std::string& text)
{
    return CallWithBuffer(
        [&](char* buf, int32_t cb, int32_t* pcch) { return Parser()->Quote(nullptr, 0, text.c_str(), buf, cb, pcch); },
        text);
}

BufferResult Unquote(const std::string& text)
{
    return CallWithBuffer([&](char* buf, int32_t cb,
                              int32_t* pcch) { return Parser()->Unquote(nullptr, 0, text.c_str(), buf, cb, pcch); },
                          text);
}

// Every text the round trip produces, in order.
std::vector<std::string> RoundTrip(const std::string& text)
{
    std::vector<std::string> texts;
    IRecipList* list = ParseOrFail(text);
    const std::vector<Recipient> recips = ReadList(list, text);
    for (int32_t nStyle = 1; nStyle <= 3; ++nStyle) {
        for (int32_t nFlags = 0; nFlags < 8; ++nFlags) {
            const BufferResult formatted = FormatAndCheck(list, recips, nStyle, nFlags, text);
            if (formatted.hr != S_OK) continue;
            texts.push_back(formatted.text);
            if (formatted.text.empty()) continue;
            const BufferResult quoted = Quote(formatted.text);
            FUZZ_CHECK(
                quoted.hr == S_OK && !quoted.text.empty(),
                "Quote of the formatted \"" + Printable(formatted.text) + "\" returned " + std::to_string(quoted.hr));
            texts.push_back(quoted.text);
            const BufferResult unquoted = Unquote(quoted.text);
            FUZZ_CHECK(unquoted.hr == S_OK, "Unquote of \"" + Printable(quoted.text) + "\" failed");
            texts.push_back(unquoted.text);
        }
    }
    list->Release();
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("roundtrip");
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));
    Parser();
    {
        StderrWatch watch;
        const std::vector<std::string> first = RoundTrip(text);
        FUZZ_CHECK(RoundTrip(text) == first, "two round trips of \"" + Printable(text) + "\" differ");
    }
    CheckStderrQuiet(text);
    return 0;
}
