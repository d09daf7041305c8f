// CharsetEncoderWin32.cpp: UTF-8 to a charset through the Windows code
// pages (WideCharToMultiByte), run natively or under Wine. ISO-2022-JP is
// written as EUC-JP (code page 20932) and then rewritten with its escape
// sequences; GB18030 falls back to GBK's code page where the system has no
// code page of its own for it, as decoding does.
#include <windows.h>

#include <map>

#include "CharsetEncoder.h"
#include "Utf8.h"

namespace {

bool CodePageWorks(UINT codePage)
{
    CPINFO info;
    return GetCPInfo(codePage, &info) != 0;
}

bool Utf8ToWide(const std::string& utf8, std::wstring* pWide)
{
    pWide->clear();
    size_t pos = 0;
    char32_t code;
    while (pos < utf8.size()) {
        if (!ReadUtf8(utf8, &pos, &code)) return false;
        if (code >= 0x10000) {
            *pWide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            *pWide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *pWide += static_cast<wchar_t>(code);
        }
    }
    return true;
}

// EUC-JP of JIS X 0208 and ASCII as ISO-2022-JP; false for what that set
// lacks (half-width katakana, JIS X 0212).
bool EucJpToIso2022Jp(const std::string& euc, std::string* pOut)
{
    pOut->clear();
    bool kanji = false;
    for (size_t i = 0; i < euc.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(euc[i]);
        if (c < 0x80) {
            if (kanji) *pOut += "\x1B(B";
            kanji = false;
            *pOut += static_cast<char>(c);
            continue;
        }
        if (c < 0xA1 || c > 0xFE || i + 1 >= euc.size()) return false;
        unsigned char c2 = static_cast<unsigned char>(euc[++i]);
        if (c2 < 0xA1 || c2 > 0xFE) return false;
        if (!kanji) *pOut += "\x1B$B";
        kanji = true;
        *pOut += static_cast<char>(c & 0x7F);
        *pOut += static_cast<char>(c2 & 0x7F);
    }
    if (kanji) *pOut += "\x1B(B";
    return true;
}

}  // namespace

struct CharsetEncoder::Impl {
    std::map<UINT, bool> available;  // code pages asked about, and whether the system has them

    bool Works(UINT codePage)
    {
        auto it = available.find(codePage);
        if (it == available.end()) it = available.emplace(codePage, CodePageWorks(codePage)).first;
        return it->second;
    }

    // The code page that writes the charset, 0 for none.
    UINT CodePageFor(const CharsetInfo& info)
    {
        UINT codePage = info.codePage == 50220 ? 20932 : info.codePage;
        if (codePage == 54936 && !Works(codePage)) codePage = 936;
        return codePage && Works(codePage) ? codePage : 0;
    }
};

CharsetEncoder::CharsetEncoder() : m_impl(new Impl) {}

CharsetEncoder::~CharsetEncoder() = default;

bool CharsetEncoder::PlatformCanEncode(const CharsetInfo& info)
{
    return m_impl->CodePageFor(info) != 0;
}

CharsetResult CharsetEncoder::PlatformFromUtf8(const CharsetInfo& info, const std::string& utf8, std::string* pBytes)
{
    const UINT codePage = m_impl->CodePageFor(info);
    if (!codePage) return CharsetResult::UnknownCharset;
    std::wstring wide;
    if (!Utf8ToWide(utf8, &wide)) return CharsetResult::Invalid;
    pBytes->clear();
    if (wide.empty()) return CharsetResult::Ok;
    // No best fit: a character without a form fails (and what the code
    // page would still make of it is caught by the check that follows).
    const DWORD flags = codePage == 54936 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int cw = static_cast<int>(wide.size());
    int n = WideCharToMultiByte(codePage, flags, wide.data(), cw, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return CharsetResult::Invalid;
    std::string bytes(static_cast<size_t>(n), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), cw, &bytes[0], n, nullptr, nullptr) != n)
        return CharsetResult::Invalid;
    if (info.codePage == 50220) {
        std::string jis;
        if (!EucJpToIso2022Jp(bytes, &jis)) return CharsetResult::Invalid;
        bytes = std::move(jis);
    }
    *pBytes = std::move(bytes);
    return CharsetResult::Ok;
}
