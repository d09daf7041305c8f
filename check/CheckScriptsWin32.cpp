// CheckScriptsWin32.cpp: the Windows build's Unicode data: ICU's, compiled
// in (CheckTables.h), so that a text is judged as on Linux: the properties
// of characters, the confusable skeletons, and the mixture of scripts by
// the restriction levels of UTS #39 over Script_Extensions, as ICU's spoof
// checker computes them. Punycode goes through the command's own decoder,
// so the result does not hang on what the installed Windows (or Wine)
// provides.
#include "CheckScripts.h"
#include "CheckTables.h"
#include "Utf8.h"

CharacterTraits CharacterTraitsOf(char32_t code)
{
    return TableCharacterTraits(code);
}

// Character by character: the table holds each character's skeleton.
bool AsciiSkeleton(const std::string& text, std::string* pSkeleton)
{
    if (text.empty() || text.size() > 1000) return false;
    std::string ascii;
    size_t pos = 0;
    char32_t code;
    while (pos < text.size()) {
        if (!ReadUtf8(text, &pos, &code)) return false;
        if (const char* pszSkeleton = TableAsciiSkeleton(code)) {
            ascii += pszSkeleton;
        } else if (code >= 0x21 && code < 0x7F) {
            ascii += static_cast<char>(code);
        } else {
            return false;
        }
    }
    *pSkeleton = ascii;
    return true;
}

bool WordMixesScripts(const std::string& word, std::string* pScripts)
{
    return TableWordMixesScripts(word, pScripts);
}

bool PunycodeLabelToUnicode(const std::string& label, std::string* pUnicode)
{
    if (label.size() < 5 || (label.compare(0, 4, "xn--") != 0 && label.compare(0, 4, "XN--") != 0)) return false;
    return DecodePunycode(label.substr(4), pUnicode);
}

std::string ScriptDataName()
{
    return std::string("ICU ") + CheckTablesIcuVersion() + "'s data, compiled in";
}
