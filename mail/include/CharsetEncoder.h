// CharsetEncoder.h: UTF-8 converted to the character sets of mail, the
// way back of CharsetConverter (Charset.h), for writing encoded words.
//
// The conversions go through the platform's converter, as decoding does:
// iconv on Linux (CharsetEncoderPosix.cpp), WideCharToMultiByte on Windows
// (CharsetEncoderWin32.cpp); the sets that need no platform are converted
// here (CharsetEncoder.cpp). Nothing is replaced or approximated: every
// conversion is converted back and must give the same text.
//
// An encoder keeps the converters it opens, so it belongs to one thread at
// a time.
#ifndef RECIPLINE_MAIL_CHARSETENCODER_H
#define RECIPLINE_MAIL_CHARSETENCODER_H

#include <memory>
#include <string>

#include "Charset.h"

class CharsetEncoder {
public:
    CharsetEncoder();
    ~CharsetEncoder();
    CharsetEncoder(const CharsetEncoder&) = delete;
    CharsetEncoder& operator=(const CharsetEncoder&) = delete;

    // Whether this system converts to the charset at all.
    bool CanEncode(const CharsetInfo& info);

    // Converts UTF-8 text to the charset in *pBytes: Invalid when the text
    // is not UTF-8 or a character of it has no form in the charset,
    // UnknownCharset when the system cannot convert to it. A charset with
    // shift states (ISO-2022-JP) ends the bytes in its initial state.
    CharsetResult FromUtf8(const CharsetInfo& info, const std::string& utf8, std::string* pBytes);

    struct Impl;

private:
    // The platform's part (one file per build).
    bool PlatformCanEncode(const CharsetInfo& info);
    CharsetResult PlatformFromUtf8(const CharsetInfo& info, const std::string& utf8, std::string* pBytes);

    std::unique_ptr<Impl> m_impl;
    CharsetConverter m_back;  // converts each result back, to check it
};

#endif
