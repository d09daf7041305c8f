// CharsetEncoderPosix.cpp: UTF-8 to a charset through iconv, for Linux and
// other POSIX systems.
#include <iconv.h>

#include <cerrno>
#include <map>

#include "CharsetEncoder.h"

struct CharsetEncoder::Impl {
    // One descriptor per charset, opened on first use; (iconv_t)-1 marks a
    // charset this system's iconv cannot write.
    std::map<std::string, iconv_t> open;

    iconv_t Descriptor(const CharsetInfo& info)
    {
        auto it = open.find(info.pszName);
        if (it == open.end()) it = open.emplace(info.pszName, iconv_open(info.pszName, "UTF-8")).first;
        return it->second;
    }

    ~Impl()
    {
        for (auto& entry : open) {
            if (entry.second != reinterpret_cast<iconv_t>(-1)) iconv_close(entry.second);
        }
    }
};

CharsetEncoder::CharsetEncoder() : m_impl(new Impl) {}

CharsetEncoder::~CharsetEncoder() = default;

bool CharsetEncoder::PlatformCanEncode(const CharsetInfo& info)
{
    return m_impl->Descriptor(info) != reinterpret_cast<iconv_t>(-1);
}

CharsetResult CharsetEncoder::PlatformFromUtf8(const CharsetInfo& info, const std::string& utf8, std::string* pBytes)
{
    iconv_t cd = m_impl->Descriptor(info);
    if (cd == reinterpret_cast<iconv_t>(-1)) return CharsetResult::UnknownCharset;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    pBytes->clear();
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char buf[1024];
    for (;;) {
        char* out = buf;
        size_t outLeft = sizeof buf;
        // Once the input is used up, the shift state goes back to its
        // initial one.
        size_t n = inLeft ? iconv(cd, &in, &inLeft, &out, &outLeft) : iconv(cd, nullptr, nullptr, &out, &outLeft);
        pBytes->append(buf, static_cast<size_t>(out - buf));
        if (n == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            return CharsetResult::Invalid;  // EILSEQ: no form in the charset
        }
        if (inLeft == 0 && out == buf) break;
    }
    return CharsetResult::Ok;
}
