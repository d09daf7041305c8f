// DllMain.cpp: the DLL entry. It only remembers the module handle; anything
// more would run under the loader lock.
#include <windows.h>

#include "../Platform.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) g_hModule = hInstance;
    return TRUE;
}
