// TestPlatformWin32.cpp: class registration in Wine's (or Windows') real
// registry under HKEY_CLASSES_ROOT, and child processes.
#include <process.h>
#include <windows.h>

#include "TestPlatform.h"

namespace testplat {

namespace {
// Registrations go to the registry through the wide-character calls, and children are started
// without waiting and later reaped through the returned handle. Wide converts the UTF-8 arguments
// for the registry: with length -1 the count includes the terminator, so one is taken off, and a
// failed conversion gives an empty string.
std::wstring Wide(const std::string& s)
{
    std::wstring w(s.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], static_cast<int>(w.size()));
    w.resize(n > 0 ? n - 1 : 0);
    return w;
}
}  // namespace

void UseClassesRootFile(const std::string&) {}

void SetClassRegistration(const std::string& guid, const std::string& productPath, bool bWithValue)
{
    HKEY hKey = nullptr;
    const std::wstring key = L"CLSID\\" + Wide(guid);
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (bWithValue) {
        const std::wstring value = Wide(productPath);
        // The size is in bytes and includes the terminator: a path of 3 characters is stored as 8
        // bytes.
        RegSetValueExW(hKey, L"ProductPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    } else {
        // An earlier call may have left the value in the key.
        RegDeleteValueW(hKey, L"ProductPath");
    }
    RegCloseKey(hKey);
}

void RemoveClassRegistration(const std::string& guid)
{
    const std::wstring key = L"CLSID\\" + Wide(guid);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
}

intptr_t SpawnChild(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> quoted;
    quoted.push_back("\"" + program + "\"");
    for (const auto& a : args) quoted.push_back("\"" + a + "\"");
    // Pointers are taken only once quoted is complete, since a growing vector moves its strings.
    std::vector<const char*> argv;
    for (const auto& q : quoted) argv.push_back(q.c_str());
    argv.push_back(nullptr);
    return _spawnv(_P_NOWAIT, program.c_str(), argv.data());
}

int WaitChild(intptr_t child)
{
    int status = -1;
    if (_cwait(&status, child, 0) == -1) return -1;
    return status;
}

}  // namespace testplat
