// CharsetWin32.cpp: charset conversion through the Windows code pages
// (MultiByteToWideChar, WideCharToMultiByte), run natively or under Wine.
// The library works in the process's ANSI code page; its texts are
// converted to and from UTF-8 here. The ISO-8859 sets without a code page
// come from the table in CharsetNames.cpp, and ISO-2022-JP is rewritten as
// EUC-JP first, which code page 20932 holds.
#include <windows.h>

#include <map>
#include <vector>

#include "Charset.h"
#include "Utf8.h"

namespace {

// Converts with MB_ERR_INVALID_CHARS, so that no undefined byte becomes a
// replacement character. False when the code page refuses the bytes.
bool Widen(UINT codePage, const std::string& bytes, std::wstring* pWide)
{
    pWide->clear();
    if (bytes.empty()) return true;
    if (bytes.size() > 0x7FFFFFFF) return false;
    int n =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return false;
    pWide->resize(static_cast<size_t>(n));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                               &(*pWide)[0], n) == n;
}

// UTF-16 to UTF-8; a lone surrogate (no code page makes one) fails.
bool WideToUtf8(const std::wstring& wide, std::string* pUtf8)
{
    pUtf8->clear();
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t code = static_cast<char16_t>(wide[i]);
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size()) {
            char32_t low = static_cast<char16_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(pUtf8, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        AppendUtf8(pUtf8, code);
    }
    return true;
}

bool CodePageWorks(UINT codePage)
{
    CPINFO info;
    return GetCPInfo(codePage, &info) != 0;
}

}  // namespace

struct CharsetConverter::Impl {
    std::map<UINT, bool> available;  // code pages asked about, and whether the system has them
};

CharsetConverter::CharsetConverter() : m_impl(new Impl) {}

CharsetConverter::~CharsetConverter() = default;

CharsetResult CharsetConverter::PlatformToUtf8(const CharsetInfo& info, const std::string& bytes, std::string* pUtf8)
{
    UINT codePage = info.codePage;
    std::string input = bytes;
    if (codePage == 50220) {
        if (!Iso2022JpToEucJp(bytes, &input)) return CharsetResult::Invalid;
        codePage = 20932;
    }
    auto it = m_impl->available.find(codePage);
    if (it == m_impl->available.end()) it = m_impl->available.emplace(codePage, CodePageWorks(codePage)).first;
    if (!it->second && codePage == 54936) {
        // Without GB18030's own code page (Wine has none) its one- and
        // two-byte forms, which are GBK's, still convert; a four-byte form
        // is refused as bytes GBK does not have.
        codePage = 936;
        it = m_impl->available.find(codePage);
        if (it == m_impl->available.end()) it = m_impl->available.emplace(codePage, CodePageWorks(codePage)).first;
    }
    if (!it->second) return CharsetResult::UnknownCharset;
    std::wstring wide;
    if (!Widen(codePage, input, &wide) || !WideToUtf8(wide, pUtf8)) return CharsetResult::Invalid;
    return CharsetResult::Ok;
}

bool ToLibraryText(const std::string& utf8, std::string* pText, std::string* pError)
{
    pText->clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t code;
        size_t start = pos;
        if (!ReadUtf8(utf8, &pos, &code)) {
            *pText += utf8[pos++];  // not UTF-8: the byte itself
            continue;
        }
        if (code < 0x80) {
            *pText += static_cast<char>(code);
            continue;
        }
        wchar_t wide[2];
        int cw = 1;
        if (code >= 0x10000) {
            wide[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            wide[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            cw = 2;
        } else {
            wide[0] = static_cast<wchar_t>(code);
        }
        char out[8];
        BOOL usedDefault = FALSE;
        int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, cw, out, sizeof out, nullptr, &usedDefault);
        if (n <= 0 || usedDefault) {
            *pError = "the character " + CodePointName(code) + " (" + utf8.substr(start, pos - start) +
                      ") has no place in the code page " + std::to_string(GetACP()) + " the library works in";
            return false;
        }
        pText->append(out, static_cast<size_t>(n));
    }
    return true;
}

std::string FromLibraryText(const std::string& text)
{
    std::string utf8;
    size_t pos = 0;
    while (pos < text.size()) {
        // Runs of ASCII pass as they are; each other character is
        // converted alone, so that a byte the code page does not define
        // stays itself instead of ending the whole text.
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
            ++pos;
            continue;
        }
        size_t length = IsDBCSLeadByte(c) && pos + 1 < text.size() ? 2 : 1;
        std::wstring wide;
        std::string piece;
        if (Widen(CP_ACP, text.substr(pos, length), &wide) && WideToUtf8(wide, &piece)) {
            utf8 += piece;
        } else {
            utf8 += text[pos];
            length = 1;
        }
        pos += length;
    }
    return utf8;
}
