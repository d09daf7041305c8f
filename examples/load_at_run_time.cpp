// load_at_run_time.cpp: the module loaded by path at run time, its factory
// found by name. RECIPLINE_DIAGNOSTICS is read while the module loads, so
// it is set before: what Parse prints goes to standard error.
//   load_at_run_time MODULE [LINE]
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <recipline/recipline.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* pszModule = argc > 1 ? argv[1] : "";
    const char* pszLine = argc > 2 ? argv[2] : "John Smith <jsmith@host>, bob@host";
#if defined(_WIN32)
    SetEnvironmentVariableA("RECIPLINE_DIAGNOSTICS", "stderr");
    HMODULE module = LoadLibraryA(pszModule);
    auto create =
        module ? reinterpret_cast<PFN_CreateIRecipParser>(GetProcAddress(module, "CreateIRecipParser")) : nullptr;
#else
    setenv("RECIPLINE_DIAGNOSTICS", "stderr", 1);
    void* module = dlopen(pszModule, RTLD_NOW | RTLD_LOCAL);
    auto create = module ? reinterpret_cast<PFN_CreateIRecipParser>(dlsym(module, "CreateIRecipParser")) : nullptr;
#endif
    if (!create) {
        std::fprintf(stderr, "load_at_run_time: cannot load %s\n", pszModule);
        return 2;
    }
    IRecipParser* parser = nullptr;
    IRecipList* list = nullptr;
    char text[1024];
    int32_t cch = 0;
    HRESULT hr = create(&parser);
    if (hr == S_OK && parser) hr = parser->Parse(pszLine, &list);
    if (hr == S_OK && list) hr = parser->Format(list, RECIP_STYLE_INTERNET, 0, text, sizeof text, &cch);
    if (hr == S_OK && list) std::puts(text);
    if (list) list->Release();
    if (parser) parser->Release();
    return hr == S_OK && list ? 0 : 1;
}
