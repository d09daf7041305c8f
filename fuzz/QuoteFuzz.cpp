// Quote: the first byte chooses ignoreSeparators (bit 0) and whether a
// separator array is passed (bit 1); the bits above it fill the flag's
// upper bytes, which must not matter. With an array, every zero-separated
// piece before the last is a separator (none at all when there is only one
// piece); the last piece is the text.
#include "FuzzSupport.h"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("quote");
    const uint8_t mode = size ? data[0] : 0;
    const std::vector<std::string> parts = SplitAtZero(size ? data + 1 : data, size ? size - 1 : 0, 9);
    const bool bArray = (mode & 2) != 0;
    const std::string text = parts.back();
    std::vector<const char*> separators;
    std::string shown = bArray ? "{" : "null";
    if (bArray) {
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            separators.push_back(parts[i].c_str());
            shown += "\"" + Printable(parts[i]) + "\", ";
        }
        separators.push_back(nullptr);
        shown += "null}";
    }
    const char* const* ppszSeparators = bArray ? separators.data() : nullptr;
    const int32_t nFlag = static_cast<int32_t>(mode & 1) | (static_cast<int32_t>(mode >> 2) << 8);
    const std::string where = "Quote(" + shown + ", " + std::to_string(nFlag) + ", \"" + Printable(text) + "\")";

    {
        StderrWatch watch;
        auto quote = [&](int32_t flag) {
            return CallWithBuffer(
                [&](char* buf, int32_t cb, int32_t* pcch) {
                    return Parser()->Quote(ppszSeparators, flag, text.c_str(), buf, cb, pcch);
                },
                where);
        };
        const BufferResult r = quote(nFlag);
        if (text.empty()) {
            FUZZ_CHECK(r.hr == E_FAIL, where + " returned " + std::to_string(r.hr));
        } else {
            // Only an empty text quotes to nothing.
            FUZZ_CHECK(r.hr == S_OK && r.written && !r.text.empty(), where + " returned " + std::to_string(r.hr));
        }
        const BufferResult low = quote(nFlag & 0xFF);
        FUZZ_CHECK(low.hr == r.hr && low.written == r.written && low.text == r.text,
                   where + " depends on more than the flag's low byte, or differs on a second call");
    }
    CheckStderrQuiet(text);
    return 0;
}
