// DiagnosticsHost.cpp: a host program for the diagnostics tests. It loads
// the module by path and reaches it through its exports only, as any host
// does; it prints nothing of its own, so what lands on its standard
// streams is the library's, and it reports by exit status alone.
//
//   diagnostics_host MODULE lines TEXT   Parse TEXT, Format the list, read
//                                        the first recipient's name
//   diagnostics_host MODULE colons N     Parse N colons
//
// Exit status: 0 done, 3 the module could not be loaded, 4 a call failed,
// 5 bad arguments.
#include <cstdlib>
#include <string>

#include "BuiltModule.h"
#include "recipline.h"

namespace {

int ParseFormatRead(IRecipParser* parser, const std::string& text)
{
    IRecipList* list = nullptr;
    if (parser->Parse(text.c_str(), &list) != S_OK || !list) return 4;
    int status = 0;
    char line[1024];
    int32_t cch = 0;
    if (parser->Format(list, 0, 0, line, sizeof line, &cch) != S_OK) status = 4;
    IRecip* recip = nullptr;
    if (status == 0 && list->GetAt(0, &recip) == S_OK && recip) {
        char* psz = nullptr;
        if (recip->GetProp(PR_DISPLAY_NAME, &psz) == S_OK && psz) recip->FreeBuffer(psz);
        recip->Release();
    }
    list->Release();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return 5;
    const PFN_CreateIRecipParser pfnCreate = BuiltModule(argv[1]).createParser;
    if (!pfnCreate) return 3;
    IRecipParser* parser = nullptr;
    if (pfnCreate(&parser) != S_OK || !parser) return 4;
    const std::string mode = argv[2];
    int status = 5;
    if (mode == "lines") {
        status = ParseFormatRead(parser, argv[3]);
    } else if (mode == "colons") {
        IRecipList* list = nullptr;
        status =
            parser->Parse(std::string(std::strtoul(argv[3], nullptr, 10), ':').c_str(), &list) == S_OK && list ? 0 : 4;
        if (list) list->Release();
    }
    parser->Release();
    return status;
}
