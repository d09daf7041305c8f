// UnicodeFormsIcu.cpp: the Linux build's Unicode services, from ICU: its
// UTS #46 processing (nontransitional both ways, bidi and joiner rules
// checked, no STD3 rules, so that an underscore in a host name passes),
// its NFC and NFD normalizers and its simple case folding.
//
// The IDNA object is made once, on first use (a function-local static, so
// safely from any thread); ICU lets any number of threads use one at once.
// The normalizers are ICU's own singletons, shared the same way.
#include <unicode/uchar.h>
#include <unicode/uidna.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <climits>
#include <vector>

#include "UnicodeForms.h"
#include "Utf8.h"

namespace {

// Longer texts are no domain, and a name of this size is not folded (the
// lengths ICU takes are 32-bit).
constexpr size_t kMaxText = 1 << 24;

const UIDNA* Idna()
{
    static const UIDNA* s_pIdna = []() -> const UIDNA* {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* pIdna = uidna_openUTS46(
            UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ,
            &status);
        return U_FAILURE(status) ? nullptr : pIdna;
    }();
    return s_pIdna;
}

// One of ICU's UTF-8 IDNA calls, made again with room for the size it
// asked for; true when it succeeded and found no error.
template <typename Call>
bool IdnaUtf8(Call call, const std::string& text, std::string* pOut)
{
    const UIDNA* pIdna = Idna();
    if (!pIdna || text.empty() || text.size() > 1024 || !IsValidUtf8(text)) return false;
    std::vector<char> out(4 * text.size() + 16);
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = call(pIdna, text.data(), static_cast<int32_t>(text.size()), out.data(),
                     static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        info = UIDNA_INFO_INITIALIZER;
        out.resize(static_cast<size_t>(n));
        n = call(pIdna, text.data(), static_cast<int32_t>(text.size()), out.data(), n, &info, &status);
    }
    if (U_FAILURE(status) || info.errors != 0) return false;
    pOut->assign(out.data(), static_cast<size_t>(n));
    return true;
}

bool ToUtf16(const std::string& text, std::vector<UChar>* pOut)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = 0;
    pOut->resize(text.size() + 1);
    u_strFromUTF8(pOut->data(), static_cast<int32_t>(pOut->size()), &n, text.data(), static_cast<int32_t>(text.size()),
                  &status);
    if (U_FAILURE(status)) return false;
    pOut->resize(static_cast<size_t>(n));
    return true;
}

bool ToUtf8(const std::vector<UChar>& text, std::string* pOut)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = 0;
    u_strToUTF8(nullptr, 0, &n, text.data(), static_cast<int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
    status = U_ZERO_ERROR;
    pOut->resize(static_cast<size_t>(n));
    u_strToUTF8(&(*pOut)[0], n, &n, text.data(), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING;
}

bool Normalize(const UNormalizer2* pForm, const std::vector<UChar>& text, std::vector<UChar>* pOut)
{
    UErrorCode status = U_ZERO_ERROR;
    pOut->resize(text.size() + 16);
    int32_t n = unorm2_normalize(pForm, text.data(), static_cast<int32_t>(text.size()), pOut->data(),
                                 static_cast<int32_t>(pOut->size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        pOut->resize(static_cast<size_t>(n));
        n = unorm2_normalize(pForm, text.data(), static_cast<int32_t>(text.size()), pOut->data(), n, &status);
    }
    if (U_FAILURE(status)) return false;
    pOut->resize(static_cast<size_t>(n));
    return true;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool DomainToAscii(const std::string& domain, std::string* pAscii)
{
    return IdnaUtf8(uidna_nameToASCII_UTF8, domain, pAscii);
}

bool LabelToUnicode(const std::string& label, std::string* pUnicode)
{
    for (char c : label) {
        if (c == '.' || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return IdnaUtf8(uidna_labelToUnicodeUTF8, label, pUnicode);
}

std::string NfcText(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* pNfc = unorm2_getNFCInstance(&status);
    std::vector<UChar> utf16, nfc;
    std::string out;
    if (U_FAILURE(status) || text.size() > kMaxText || !IsValidUtf8(text) || !ToUtf16(text, &utf16) ||
        !Normalize(pNfc, utf16, &nfc) || !ToUtf8(nfc, &out)) {
        return text;
    }
    return out;
}

// Canonical caseless matching (Unicode 3.13): NFC of the folded NFD, so
// that a mark that folds (the iota subscript) folds in any composition.
std::string FoldedText(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* pNfd = unorm2_getNFDInstance(&status);
    const UNormalizer2* pNfc = unorm2_getNFCInstance(&status);
    std::vector<UChar> utf16, nfd, nfc;
    if (U_FAILURE(status) || text.size() > kMaxText || !IsValidUtf8(text) || !ToUtf16(text, &utf16) ||
        !Normalize(pNfd, utf16, &nfd)) {
        return LowerAscii(text);
    }
    std::string folded;
    folded.reserve(text.size());
    std::string nfdUtf8;
    if (!ToUtf8(nfd, &nfdUtf8)) return LowerAscii(text);
    size_t pos = 0;
    char32_t code;
    while (pos < nfdUtf8.size() && ReadUtf8(nfdUtf8, &pos, &code)) {
        AppendUtf8(&folded, static_cast<char32_t>(u_foldCase(static_cast<UChar32>(code), U_FOLD_CASE_DEFAULT)));
    }
    std::string out;
    if (!ToUtf16(folded, &utf16) || !Normalize(pNfc, utf16, &nfc) || !ToUtf8(nfc, &out)) return LowerAscii(text);
    return out;
}
