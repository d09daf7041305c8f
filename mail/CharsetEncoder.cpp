// CharsetEncoder.cpp: the conversions from UTF-8 that need no platform
// converter, and the check of every conversion by converting it back.
#include "CharsetEncoder.h"

#include "Utf8.h"

namespace {

bool IsTableSet(const CharsetInfo& info)
{
    // The sets ConvertWithoutPlatform reads by a table of their upper half
    // on every build: a byte of 0xA0 to 0xFF that decodes to the character.
    std::string utf8;
    CharsetResult result;
    return ConvertWithoutPlatform(info, std::string(1, '\xA0'), &utf8, &result) &&
           std::string(info.pszName) != "UTF-8" && std::string(info.pszName) != "US-ASCII";
}

// The byte of a table set for a character, found by decoding each byte.
bool TableByte(const CharsetInfo& info, char32_t code, char* pByte)
{
    if (code < 0xA0) {
        *pByte = static_cast<char>(code);
        return true;
    }
    for (int b = 0xA0; b <= 0xFF; ++b) {
        std::string utf8;
        CharsetResult result;
        size_t pos = 0;
        char32_t got;
        if (ConvertWithoutPlatform(info, std::string(1, static_cast<char>(b)), &utf8, &result) &&
            result == CharsetResult::Ok && ReadUtf8(utf8, &pos, &got) && got == code) {
            *pByte = static_cast<char>(b);
            return true;
        }
    }
    return false;
}

}  // namespace

bool CharsetEncoder::CanEncode(const CharsetInfo& info)
{
    const std::string name = info.pszName;
    if (name == "UTF-8" || name == "US-ASCII" || IsTableSet(info)) return true;
    return PlatformCanEncode(info);
}

CharsetResult CharsetEncoder::FromUtf8(const CharsetInfo& info, const std::string& utf8, std::string* pBytes)
{
    if (!IsValidUtf8(utf8)) return CharsetResult::Invalid;
    const std::string name = info.pszName;
    std::string bytes;
    if (name == "UTF-8") {
        bytes = utf8;
    } else if (name == "US-ASCII" || IsTableSet(info)) {
        size_t pos = 0;
        char32_t code;
        while (pos < utf8.size() && ReadUtf8(utf8, &pos, &code)) {
            char b = 0;
            if (name == "US-ASCII" ? code >= 0x80 : !TableByte(info, code, &b)) return CharsetResult::Invalid;
            bytes += name == "US-ASCII" ? static_cast<char>(code) : b;
        }
    } else {
        const CharsetResult result = PlatformFromUtf8(info, utf8, &bytes);
        if (result != CharsetResult::Ok) return result;
    }
    // What a best fit or a replacement made is refused here.
    std::string back;
    if (m_back.ToUtf8(name, bytes, &back) != CharsetResult::Ok || back != utf8) return CharsetResult::Invalid;
    *pBytes = std::move(bytes);
    return CharsetResult::Ok;
}
