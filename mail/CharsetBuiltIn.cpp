// CharsetBuiltIn.cpp: charset conversion with no converter of the system's,
// for WebAssembly, which has neither iconv nor code pages. Every
// single-byte set the mail layer knows converts by its own table
// (CharsetBuiltIn.inc, from make_builtin_charsets.py); the multi-byte sets
// of Chinese, Japanese and Korean are not compiled in and count as unknown,
// so a word in one of them stays as written. The library's code page is
// UTF-8 here, so its texts pass as they are.
//
// Constant tables; a converter holds nothing, and any thread may use one.
#include <cstring>

#include "Charset.h"
#include "Utf8.h"

namespace {

#include "CharsetBuiltIn.inc"

const SingleByteSet* FindSingleByteSet(const char* pszName)
{
    for (const SingleByteSet& set : kSingleByteSets) {
        if (std::strcmp(set.pszName, pszName) == 0) return &set;
    }
    return nullptr;
}

}  // namespace

struct CharsetConverter::Impl {};

CharsetConverter::CharsetConverter() : m_impl(new Impl) {}

CharsetConverter::~CharsetConverter() = default;

CharsetResult CharsetConverter::PlatformToUtf8(const CharsetInfo& info, const std::string& bytes, std::string* pUtf8)
{
    const SingleByteSet* pSet = FindSingleByteSet(info.pszName);
    if (!pSet) return CharsetResult::UnknownCharset;
    std::string utf8;
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        char32_t code = b < 0x80 ? b : pSet->upper[b - 0x80];
        if (code == 0 && b != 0) return CharsetResult::Invalid;
        AppendUtf8(&utf8, code);
    }
    *pUtf8 = std::move(utf8);
    return CharsetResult::Ok;
}

bool ToLibraryText(const std::string& utf8, std::string* pText, std::string*)
{
    *pText = utf8;
    return true;
}

std::string FromLibraryText(const std::string& text)
{
    return text;
}
