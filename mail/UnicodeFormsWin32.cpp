// UnicodeFormsWin32.cpp: the Windows build's Unicode services, the
// system's own: IdnToAscii and IdnToUnicode (IDNA, without STD3 rules and
// without unassigned code points) and NormalizeString (NFC, NFD), which
// normaliz.dll exports, and LCMapStringEx's lower case in the invariant
// locale (kernel32.dll). Texts go to them in UTF-16 and come back in UTF-8.
// They keep no state.
#include <windows.h>

#include <climits>
#include <vector>

#include "UnicodeForms.h"
#include "Utf8.h"

namespace {

constexpr size_t kMaxText = 1 << 24;

bool ToUtf16(const std::string& text, std::wstring* pOut)
{
    if (text.empty()) {
        pOut->clear();
        return true;
    }
    if (text.size() > kMaxText || !IsValidUtf8(text)) return false;
    const int length = static_cast<int>(text.size());
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (n <= 0) return false;
    pOut->resize(static_cast<size_t>(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, &(*pOut)[0], n) == n;
}

bool ToUtf8(const std::wstring& text, std::string* pOut)
{
    if (text.empty()) {
        pOut->clear();
        return true;
    }
    const int length = static_cast<int>(text.size());
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    pOut->resize(static_cast<size_t>(n));
    return WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &(*pOut)[0], n, nullptr, nullptr) == n;
}

// One of the system's calls that write UTF-16 to a buffer and say how much
// they need when given none; false when it fails.
template <typename Call>
bool CallWide(Call call, const std::wstring& text, std::wstring* pOut)
{
    if (text.empty()) {
        pOut->clear();
        return true;
    }
    const int length = static_cast<int>(text.size());
    int n = call(text.data(), length, nullptr, 0);
    // NormalizeString's first answer is an estimate: it may ask for more.
    for (int attempt = 0; n > 0 && attempt < 4; ++attempt) {
        pOut->resize(static_cast<size_t>(n));
        const int written = call(text.data(), length, &(*pOut)[0], n);
        if (written > 0) {
            pOut->resize(static_cast<size_t>(written));
            return true;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
        n = -written > n ? -written : 2 * n;
    }
    return false;
}

bool Normalized(NORM_FORM form, const std::wstring& text, std::wstring* pOut)
{
    return CallWide(
        [form](LPCWSTR src, int length, LPWSTR dst, int room) { return NormalizeString(form, src, length, dst, room); },
        text, pOut);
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
    std::wstring wide, ascii;
    if (domain.empty() || domain.size() > 1024 || !ToUtf16(domain, &wide)) return false;
    if (!CallWide([](LPCWSTR src, int length, LPWSTR dst, int room) { return IdnToAscii(0, src, length, dst, room); },
                  wide, &ascii)) {
        return false;
    }
    return ToUtf8(ascii, pAscii);
}

// The label in lower case first, as UTS #46 maps it (Wine's IdnToUnicode
// takes no XN--), and its Unicode form only when IdnToAscii gives the label
// back: Wine's takes punycode that no encoder writes (xn--zzzz- for zzzz),
// which would show a label as another.
bool LabelToUnicode(const std::string& label, std::string* pUnicode)
{
    std::wstring wide, unicode, back;
    const std::string lower = LowerAscii(label);
    bool ascii = true;
    for (char c : label) ascii = ascii && c != '.' && static_cast<unsigned char>(c) < 0x80;
    if (!ascii || label.empty() || label.size() > 1024 || !ToUtf16(lower, &wide)) {
        return false;
    }
    if (!CallWide([](LPCWSTR src, int length, LPWSTR dst, int room) { return IdnToUnicode(0, src, length, dst, room); },
                  wide, &unicode) ||
        !CallWide([](LPCWSTR src, int length, LPWSTR dst, int room) { return IdnToAscii(0, src, length, dst, room); },
                  unicode, &back)) {
        return false;
    }
    std::string backUtf8;
    if (!ToUtf8(back, &backUtf8) || LowerAscii(backUtf8) != lower) return false;
    return ToUtf8(unicode, pUnicode);
}

std::string NfcText(const std::string& text)
{
    std::wstring wide, nfc;
    std::string out;
    if (!ToUtf16(text, &wide) || !Normalized(NormalizationC, wide, &nfc) || !ToUtf8(nfc, &out)) return text;
    return out;
}

std::string FoldedText(const std::string& text)
{
    std::wstring wide, nfd, lower, nfc;
    std::string out;
    if (!ToUtf16(text, &wide) || !Normalized(NormalizationD, wide, &nfd) ||
        !CallWide(
            [](LPCWSTR src, int length, LPWSTR dst, int room) {
                return LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, src, length, dst, room, nullptr, nullptr,
                                     0);
            },
            nfd, &lower) ||
        !Normalized(NormalizationC, lower, &nfc) || !ToUtf8(nfc, &out)) {
        return LowerAscii(text);
    }
    return out;
}
