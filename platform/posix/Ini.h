// Ini.h: the INI-format reader and writer that stands in for the Windows
// profile functions; used by posix/ only.
#ifndef RECIPLINE_PLATFORM_POSIX_INI_H
#define RECIPLINE_PLATFORM_POSIX_INI_H

#include <string>

namespace plat {
namespace ini {

// The value of key in section, trimmed and without enclosing quotes; false
// when the file, the section or the key is missing. Section and key names
// compare without regard to ASCII case. Never throws.
bool ReadValue(const std::string& file, const std::u16string& section, const std::u16string& key,
               std::u16string& value);
// Adds or replaces the value; a file that starts with FF FE is rewritten
// as UTF-16LE with that mark, any other as UTF-8. Never throws.
bool WriteValue(const std::string& file, const std::u16string& section, const std::u16string& key,
                const std::u16string& value);

}  // namespace ini
}  // namespace plat

#endif
