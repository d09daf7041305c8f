// CharsetPosix.cpp: charset conversion through iconv, for Linux and other
// POSIX systems. The library's code page there is UTF-8, so its texts pass
// as they are.
#include <iconv.h>

#include <cerrno>
#include <map>

#include "Charset.h"

struct CharsetConverter::Impl {
    // One descriptor per charset, opened on first use; (iconv_t)-1 marks a
    // charset this system's iconv does not have.
    std::map<std::string, iconv_t> open;

    ~Impl()
    {
        for (auto& entry : open) {
            if (entry.second != reinterpret_cast<iconv_t>(-1)) iconv_close(entry.second);
        }
    }
};

CharsetConverter::CharsetConverter() : m_impl(new Impl) {}

CharsetConverter::~CharsetConverter() = default;

CharsetResult CharsetConverter::PlatformToUtf8(const CharsetInfo& info, const std::string& bytes, std::string* pUtf8)
{
    auto it = m_impl->open.find(info.pszName);
    if (it == m_impl->open.end()) it = m_impl->open.emplace(info.pszName, iconv_open("UTF-8", info.pszName)).first;
    iconv_t cd = it->second;
    if (cd == reinterpret_cast<iconv_t>(-1)) return CharsetResult::UnknownCharset;

    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    pUtf8->clear();
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buf[1024];
    for (;;) {
        char* out = buf;
        size_t outLeft = sizeof buf;
        // Flushes the shift state once the input is used up.
        size_t n = inLeft ? iconv(cd, &in, &inLeft, &out, &outLeft) : iconv(cd, nullptr, nullptr, &out, &outLeft);
        pUtf8->append(buf, static_cast<size_t>(out - buf));
        if (n == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            return CharsetResult::Invalid;  // EILSEQ, or EINVAL: cut short
        }
        if (inLeft == 0 && out == buf) break;
        if (inLeft == 0) {
            // One more round writes nothing and ends.
            continue;
        }
    }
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
