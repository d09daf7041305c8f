// Parse: any text parses, the list keeps the interface's promises, the same
// text gives the same list twice, and the list formats in every style.
#include <cstring>

#include "FuzzSupport.h"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("parse");
    // A host hands over a zero-terminated string: the text ends at the
    // first zero byte.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));
    Parser();

    IRecipList* list = nullptr;
    {
        StderrWatch watch;
        list = ParseOrFail(text);
        const std::vector<Recipient> recips = ReadList(list, text);

        IRecipList* again = ParseOrFail(text);
        FUZZ_CHECK(ReadList(again, text) == recips, "two parses of \"" + Printable(text) + "\" differ");
        again->Release();

        const BufferResult own = FormatAndCheck(list, recips, 0, 0, text);
        for (int32_t nStyle : {1, 2, 3, 5}) {
            for (int32_t nFlags : {0, 7}) {
                const BufferResult r = FormatAndCheck(list, recips, nStyle, nFlags, text);
                if (nStyle == 2 && nFlags == 0)
                    FUZZ_CHECK(r.hr == own.hr && r.text == own.text,
                               "style 0 is not the list's style 2 for \"" + Printable(text) + "\"");
            }
        }
    }
    CheckStderrQuiet(text);
    list->Release();
    return 0;
}
