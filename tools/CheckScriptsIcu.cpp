// CheckScriptsIcu.cpp: the Linux build's script checks, through ICU. A word
// is flagged when ICU's spoof checker finds it below the "highly
// restrictive" level: one script, or Latin with the scripts Chinese,
// Japanese and Korean write beside it. Punycode labels go through ICU's
// UTS 46 processing.
//
// The checker and the IDNA object are made once, on first use (a
// function-local static, so safely from any thread), and ICU allows any
// number of threads to use them at once for checking.
#include <unicode/uidna.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/uversion.h>

#include <vector>

#include "CheckScripts.h"
#include "Utf8.h"

namespace {

const USpoofChecker* Checker()
{
    static const USpoofChecker* s_pChecker = []() -> const USpoofChecker* {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* pChecker = uspoof_open(&status);
        if (U_FAILURE(status)) return nullptr;
        uspoof_setChecks(pChecker, USPOOF_RESTRICTION_LEVEL, &status);
        uspoof_setRestrictionLevel(pChecker, USPOOF_HIGHLY_RESTRICTIVE);
        if (U_FAILURE(status)) {
            uspoof_close(pChecker);
            return nullptr;
        }
        return pChecker;
    }();
    return s_pChecker;
}

const UIDNA* Idna()
{
    static const UIDNA* s_pIdna = []() -> const UIDNA* {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* pIdna = uidna_openUTS46(UIDNA_DEFAULT, &status);
        return U_FAILURE(status) ? nullptr : pIdna;
    }();
    return s_pIdna;
}

// The scripts of the word's letters in order of first use, joined by +.
std::string ScriptNames(const std::string& word)
{
    std::vector<UScriptCode> seen;
    size_t pos = 0;
    char32_t code;
    while (pos < word.size() && ReadUtf8(word, &pos, &code)) {
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(static_cast<UChar32>(code), &status);
        if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
        bool known = false;
        for (UScriptCode s : seen) known = known || s == script;
        if (!known) seen.push_back(script);
    }
    std::string names;
    for (UScriptCode s : seen) {
        if (!names.empty()) names += '+';
        names += uscript_getName(s);
    }
    return names;
}

}  // namespace

bool WordMixesScripts(const std::string& word, std::string* pScripts)
{
    const USpoofChecker* pChecker = Checker();
    if (!pChecker || word.empty() || !IsValidUtf8(word) || word.size() > INT32_MAX) {
        return WordMixesLatinGreekCyrillic(word, pScripts);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t result = uspoof_check2UTF8(pChecker, word.data(), static_cast<int32_t>(word.size()), nullptr, &status);
    if (U_FAILURE(status) || (result & USPOOF_RESTRICTION_LEVEL) == 0) return false;
    *pScripts = ScriptNames(word);
    return true;
}

bool LooksLikeAsciiLabel(const std::string& unicode, std::string* pLookAlike)
{
    const USpoofChecker* pChecker = Checker();
    if (!pChecker || unicode.empty() || unicode.size() > 1000 || !IsValidUtf8(unicode)) return false;
    bool ascii = true;
    for (char c : unicode) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return false;
    std::vector<char> skeleton(4 * unicode.size() + 16);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uspoof_getSkeletonUTF8(pChecker, 0, unicode.data(), static_cast<int32_t>(unicode.size()),
                                       skeleton.data(), static_cast<int32_t>(skeleton.size()), &status);
    if (U_FAILURE(status) || n <= 0) return false;
    std::string text(skeleton.data(), static_cast<size_t>(n));
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    *pLookAlike = text;
    return true;
}

bool PunycodeLabelToUnicode(const std::string& label, std::string* pUnicode)
{
    const UIDNA* pIdna = Idna();
    if (!pIdna || label.size() < 5 || label.size() > 1000) return false;
    if (label.compare(0, 4, "xn--") != 0 && label.compare(0, 4, "XN--") != 0) return false;
    std::vector<char> out(4 * label.size() + 16);
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uidna_labelToUnicodeUTF8(pIdna, label.data(), static_cast<int32_t>(label.size()), out.data(),
                                         static_cast<int32_t>(out.size()), &info, &status);
    // A label IDNA refuses (a fault in the punycode, or a result that breaks
    // its rules) still has a Unicode form worth checking when it decodes.
    if (U_FAILURE(status) || (info.errors & UIDNA_ERROR_PUNYCODE) != 0) return false;
    if (info.errors != 0) return DecodePunycode(label.substr(4), pUnicode);
    pUnicode->assign(out.data(), static_cast<size_t>(n));
    return true;
}

std::string ScriptDataName()
{
    UVersionInfo version;
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_getVersion(version);
    u_versionToString(version, text);
    return std::string("ICU ") + text;
}
