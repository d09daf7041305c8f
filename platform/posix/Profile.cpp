// Profile.cpp: the profile functions and the class registration over the
// INI reader and writer of Ini.cpp.
//
// The class registration stand-in is an INI-format file: each class key is
// a section named as the key ("[CLSID\{...}]") and each string value a
// "name=value" line. Its location is the environment variable
// RECIPLINE_CLASSES_ROOT, or kDefaultClassesRoot when that is unset.
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "../Platform.h"
#include "Ini.h"

namespace plat {

namespace {

const char kDefaultClassesRoot[] = "/etc/recipline/classes_root.ini";

bool NarrowPath(const WChar* path, std::string& out)
{
    char sz[PATH_MAX * 2];
    if (!WideToUtf8(path, sz, sizeof sz)) return false;
    out = sz;
    return true;
}

size_t CopyOut(const std::u16string& value, WChar* dst, size_t cch)
{
    if (cch == 0) return 0;
    const size_t n = value.size() < cch - 1 ? value.size() : cch - 1;
    value.copy(dst, n);
    dst[n] = 0;
    return n;
}

}  // namespace

size_t ProfileRead(const WChar* section, const WChar* key, const WChar* def, WChar* dst, size_t cch, const WChar* file)
{
    try {
        std::string path;
        std::u16string value;
        if (NarrowPath(file, path) && ini::ReadValue(path, section, key, value)) return CopyOut(value, dst, cch);
        return CopyOut(def ? def : u"", dst, cch);
    } catch (const std::exception&) {
        if (cch) dst[0] = 0;
        return 0;
    }
}

bool ProfileWrite(const WChar* section, const WChar* key, const WChar* value, const WChar* file)
{
    try {
        std::string path;
        return NarrowPath(file, path) && ini::WriteValue(path, section, key, value);
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadClassRegistryString(const WChar* subKey, const WChar* valueName, WChar* dst, uint32_t* pcbData)
{
    try {
        const char* root = getenv("RECIPLINE_CLASSES_ROOT");
        std::u16string value;
        if (!ini::ReadValue(root && *root ? root : kDefaultClassesRoot, subKey, valueName, value)) return false;
        // Sized as the registry stores a string: UTF-16 with its terminator.
        const uint32_t cbStored = static_cast<uint32_t>((value.size() + 1) * sizeof(WChar));
        if (cbStored > *pcbData) return false;
        CopyOut(value, dst, *pcbData / sizeof(WChar));
        *pcbData = cbStored;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace plat
