// TestLogLib.cpp: a stand-in for the shared logging library, built in
// several variants that export chosen subsets of its entry points. Every
// call is appended as one line to "calls.txt" beside the library, and the
// library's unloading as "unload", so that a test can see which entries
// the module bound and called, and in what order.
//
// Variants (one define each): TESTLIB_TRACE0 exports RuRIRaz_Trace0 only;
// TESTLIB_GETCONFIGINT exports RuRIRaz_GetConfigInt only, answering the
// default plus 1000; TESTLIB_SETCONFIGSTRING exports RuRIRaz_SetConfigString
// only.
#if defined(_WIN32)
#include <windows.h>
#define TESTLIB_EXPORT extern "C" __declspec(dllexport)
#else
#include <dlfcn.h>
#define TESTLIB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string RecordPath()
{
#if defined(_WIN32)
    HMODULE hSelf = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&RecordPath), &hSelf);
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(hSelf, szPath, MAX_PATH);
    std::string path = szPath;
    return path.substr(0, path.find_last_of("\\/") + 1) + "calls.txt";
#else
    Dl_info info = {};
    dladdr(reinterpret_cast<void*>(&RecordPath), &info);
    std::string path = info.dli_fname ? info.dli_fname : "";
    return path.substr(0, path.find_last_of('/') + 1) + "calls.txt";
#endif
}

void Record(const std::string& line)
{
    if (FILE* f = std::fopen(RecordPath().c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

struct UnloadRecorder {
    ~UnloadRecorder() { Record("unload"); }
} g_unloadRecorder;

}  // namespace

#if defined(TESTLIB_TRACE0)
TESTLIB_EXPORT int RuRIRaz_Trace0(const char* text)
{
    Record(std::string("Trace0 ") + text);
    return 0;
}
#endif

#if defined(TESTLIB_GETCONFIGINT)
TESTLIB_EXPORT int RuRIRaz_GetConfigInt(const char* section, const char* key, int def)
{
    Record(std::string("GetConfigInt ") + section + " " + key + " " + std::to_string(def));
    return def + 1000;
}
#endif

#if defined(TESTLIB_SETCONFIGSTRING)
TESTLIB_EXPORT int RuRIRaz_SetConfigString(const char* section, const char* key, const char* value)
{
    Record(std::string("SetConfigString ") + section + " " + key + " " + value);
    return 1;
}
#endif
