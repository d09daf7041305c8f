// ConfigFile.cpp: the option file's location and its integer options.
// Values are not cached: every read goes to the file, so that several
// processes can share it and a changed option counts from the next read.
#include "ConfigFile.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "LogFuncs.h"

char g_szConfigFilePath[kLogPathSize] = "";

namespace {

// Guards the one-time fill of g_szConfigFilePath.
std::mutex g_ConfigPathMutex;

constexpr size_t kNameUnits = 256;  // sections and keys are short names

}  // namespace

const char* GetConfigFilePath()
{
    g_LogFuncs.Load();
    // Asked anew every time: the library may move its file.
    if (!g_LogFuncs.RuRIRaz_GetConfigFile.IsEmpty()) return g_LogFuncs.RuRIRaz_GetConfigFile();

    std::unique_lock<std::mutex> lock(g_ConfigPathMutex, std::defer_lock);
    try {
        lock.lock();
    } catch (const std::exception&) {
    }
    if (g_szConfigFilePath[0]) return g_szConfigFilePath;

    g_LogFuncs.Load();
    const char* pszLog = g_LogFuncs.RuRIRaz_GetLogFilePath();
    if (!pszLog) return g_szConfigFilePath;
    JoinText(g_szConfigFilePath, sizeof g_szConfigFilePath, pszLog, DirectoryLength(pszLog), "zroptcfg.cfg");
    return g_szConfigFilePath;
}

int ParseOptionInt(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

int ReadConfigInt(const char* section, const char* key, int def)
{
    g_LogFuncs.Load();
    // The library's own read takes over whole: in particular nothing is
    // written back.
    if (!g_LogFuncs.RuRIRaz_GetConfigInt.IsEmpty()) return g_LogFuncs.RuRIRaz_GetConfigInt(section, key, def);

    char szValue[64];
    if (ReadConfigString(section, key, szValue, GetConfigFilePath()) != 0) return ParseOptionInt(szValue);
    WriteConfigInt(section, key, def);
    return def;
}

void WriteConfigInt(const char* section, const char* key, int value)
{
    g_LogFuncs.Load();
    if (!g_LogFuncs.RuRIRaz_SetConfigInt.IsEmpty()) {
        g_LogFuncs.RuRIRaz_SetConfigInt(section, key, value);
        return;
    }
    char szValue[32];
    std::snprintf(szValue, sizeof szValue, "%d", value);
    g_LogFuncs.Load();
    if (!g_LogFuncs.RuRIRaz_SetConfigString.IsEmpty()) {
        g_LogFuncs.RuRIRaz_SetConfigString(section, key, szValue);
        return;
    }
    WriteConfigString(section, key, szValue, GetConfigFilePath());
}

int ReadConfigString(const char* section, const char* key, char* dst, const char* file)
{
    dst[0] = 0;
    // No path, no file: a bare name would send the profile functions to
    // a directory of the system's choosing.
    if (!file || !*file) return 0;
    plat::WChar wSection[kNameUnits], wKey[kNameUnits], wFile[kLogPathSize + 1];
    if (!plat::Utf8ToWide(section, wSection, kNameUnits) || !plat::Utf8ToWide(key, wKey, kNameUnits) ||
        !plat::Utf8ToWide(file, wFile, sizeof wFile / sizeof wFile[0]))
        return 0;

    plat::WChar wValue[64] = {};
    if (plat::ProfileRead(wSection, wKey, u"", wValue, 64, wFile) == 0) return 0;

    char szValue[64 * 3 + 1];
    if (!plat::WideToUtf8(wValue, szValue, sizeof szValue)) return 0;
    // Cut to 63 bytes, even inside a character: the buffer is the limit.
    size_t cb = std::strlen(szValue);
    if (cb > 63) cb = 63;
    std::memcpy(dst, szValue, cb);
    dst[cb] = 0;
    return static_cast<int>(cb);
}

void WriteConfigString(const char* section, const char* key, const char* value, const char* file)
{
    if (!file || !*file) return;
    plat::WChar wSection[kNameUnits], wKey[kNameUnits], wValue[kNameUnits], wFile[kLogPathSize + 1];
    if (!plat::Utf8ToWide(section, wSection, kNameUnits) || !plat::Utf8ToWide(key, wKey, kNameUnits) ||
        !plat::Utf8ToWide(file, wFile, sizeof wFile / sizeof wFile[0]))
        return;
    // A value that cannot be converted is not written as an empty one.
    if (!plat::Utf8ToWide(value, wValue, kNameUnits) && *value) return;

    // A file we create starts with the UTF-16LE mark, so that the profile
    // functions keep it UTF-16LE from then on.
    if (!plat::FileExists(wFile)) {
        static const unsigned char kMark[2] = {0xFF, 0xFE};
        plat::CreateNewFile(wFile, kMark, sizeof kMark);
    }
    plat::ProfileWrite(wSection, wKey, wValue, wFile);
}
