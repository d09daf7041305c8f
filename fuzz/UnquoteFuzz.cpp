// Unquote: the first byte chooses the flag (bit 0) and whether the comma
// replacement is null (bit 1); the bits above it fill the flag's upper
// bytes, which must not matter. Without a null replacement the replacement
// runs up to the first zero byte and the text follows it; an input without
// a zero byte is all text, with a null replacement.
#include <algorithm>

#include "FuzzSupport.h"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("unquote");
    const uint8_t mode = size ? data[0] : 0;
    const std::vector<std::string> parts = SplitAtZero(size ? data + 1 : data, size ? size - 1 : 0, 2);
    const bool bNullReplacement = (mode & 2) != 0 || parts.size() < 2;
    const std::string replacement = bNullReplacement ? std::string() : parts[0];
    const std::string text = bNullReplacement ? parts[0] : parts[1];
    const char* pszReplacement = bNullReplacement ? nullptr : replacement.c_str();
    const int32_t nFlag = static_cast<int32_t>(mode & 1) | (static_cast<int32_t>(mode >> 2) << 8);
    const std::string where = "Unquote(" +
                              (bNullReplacement ? std::string("null") : "\"" + Printable(replacement) + "\"") + ", " +
                              std::to_string(nFlag) + ", \"" + Printable(text) + "\")";

    {
        StderrWatch watch;
        auto unquote = [&](int32_t flag) {
            return CallWithBuffer(
                [&](char* buf, int32_t cb, int32_t* pcch) {
                    return Parser()->Unquote(pszReplacement, flag, text.c_str(), buf, cb, pcch);
                },
                where);
        };
        const BufferResult r = unquote(nFlag);
        FUZZ_CHECK(r.hr == S_OK, where + " returned " + std::to_string(r.hr));
        // Unquoting only takes bytes away, except where a comma becomes the
        // replacement.
        const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
        const size_t grow = replacement.size() > 1 ? replacement.size() - 1 : 0;
        FUZZ_CHECK(r.text.size() <= text.size() + commas * grow, where + " grew to \"" + Printable(r.text) + "\"");

        const BufferResult low = unquote(nFlag & 0xFF);
        FUZZ_CHECK(low.hr == r.hr && low.written == r.written && low.text == r.text,
                   where + " depends on more than the flag's low byte, or differs on a second call");
    }
    CheckStderrQuiet(text);
    return 0;
}
