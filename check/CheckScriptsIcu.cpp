// CheckScriptsIcu.cpp: the Linux build's Unicode data, from ICU: the
// properties of characters, the confusable skeleton (after NFKC, as UTS #39
// takes identifiers) and the script checks. A word
// is flagged when ICU's spoof checker finds it below the "highly
// restrictive" level: one script, or Latin with the scripts Chinese,
// Japanese and Korean write beside it. Punycode labels go through ICU's
// UTS 46 processing.
//
// The checker and the IDNA object are made once, on first use (a
// function-local static, so safely from any thread), and ICU allows any
// number of threads to use them at once for checking.
#include <unicode/uchar.h>
#include <unicode/uidna.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

#include <cstring>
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

CharacterTraits CharacterTraitsOf(char32_t code)
{
    const UChar32 c = static_cast<UChar32>(code);
    CharacterTraits traits;
    traits.invisible =
        u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL);
    traits.virama = u_getCombiningClass(c) == 9;
    traits.joining = static_cast<JoiningType>(u_getIntPropertyValue(c, UCHAR_JOINING_TYPE));
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    const char* pszScript = U_SUCCESS(status) ? uscript_getShortName(script) : nullptr;
    for (const char* pszWithout : kScriptsWithoutSpaces) {
        traits.withoutSpaces = traits.withoutSpaces || (pszScript && std::strcmp(pszScript, pszWithout) == 0);
    }
    return traits;
}

bool AsciiSkeleton(const std::string& text, std::string* pSkeleton)
{
    const USpoofChecker* pChecker = Checker();
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* pNfkc = unorm2_getNFKCInstance(&status);
    if (!pChecker || U_FAILURE(status) || text.empty() || text.size() > 1000 || !IsValidUtf8(text)) return false;
    std::vector<UChar> utf16(text.size() + 1), nfkc(4 * text.size() + 16), skeleton(4 * nfkc.size());
    int32_t n = 0;
    u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &n, text.data(), static_cast<int32_t>(text.size()),
                  &status);
    const int32_t length = n;
    // Each call is made again with room for the size it asked for.
    n = unorm2_normalize(pNfkc, utf16.data(), length, nfkc.data(), static_cast<int32_t>(nfkc.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        nfkc.resize(static_cast<size_t>(n));
        n = unorm2_normalize(pNfkc, utf16.data(), length, nfkc.data(), n, &status);
    }
    const int32_t nfkcLength = n;
    n = uspoof_getSkeleton(pChecker, 0, nfkc.data(), nfkcLength, skeleton.data(), static_cast<int32_t>(skeleton.size()),
                           &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        skeleton.resize(static_cast<size_t>(n));
        n = uspoof_getSkeleton(pChecker, 0, nfkc.data(), nfkcLength, skeleton.data(), n, &status);
    }
    if (U_FAILURE(status) || n <= 0) return false;
    std::string ascii;
    for (int32_t i = 0; i < n; ++i) {
        if (skeleton[i] < 0x21 || skeleton[i] >= 0x7F) return false;
        ascii += static_cast<char>(skeleton[i]);
    }
    *pSkeleton = ascii;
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
