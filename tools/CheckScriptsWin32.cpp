// CheckScriptsWin32.cpp: the Windows build's script checks. Windows offers
// no spoof checker, so a word is flagged when it holds letters of two of
// Latin, Greek and Cyrillic, the scripts whose letters pass for Latin ones;
// other mixtures (Latin with Armenian or Cherokee, say) that ICU flags on
// Linux pass here. Punycode goes through the command's own decoder, so the
// result does not hang on what the installed Windows (or Wine) provides.
#include "CheckScripts.h"

bool WordMixesScripts(const std::string& word, std::string* pScripts)
{
    return WordMixesLatinGreekCyrillic(word, pScripts);
}

bool PunycodeLabelToUnicode(const std::string& label, std::string* pUnicode)
{
    if (label.size() < 5 || (label.compare(0, 4, "xn--") != 0 && label.compare(0, 4, "XN--") != 0)) return false;
    return DecodePunycode(label.substr(4), pUnicode);
}

std::string ScriptDataName()
{
    return "the command's own tables (Latin, Greek, Cyrillic)";
}

bool LooksLikeAsciiLabel(const std::string&, std::string*)
{
    return false;
}
