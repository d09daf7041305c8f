// Charset.h: text in the character sets of mail converted to UTF-8, and
// the library's own texts converted between its code page and UTF-8.
//
// The conversions go through the platform's converter: iconv on Linux
// (CharsetPosix.cpp), the code-page functions MultiByteToWideChar and
// WideCharToMultiByte on Windows (CharsetWin32.cpp). Only these two files
// include the platform's headers; the build takes one of them.
//
// A CharsetConverter keeps the converters it has opened, so it belongs to
// one thread at a time; the free functions may be called from any thread.
#ifndef RECIPLINE_MAIL_CHARSET_H
#define RECIPLINE_MAIL_CHARSET_H

#include <memory>
#include <string>

// A character set the command knows: the name it goes by, and the Windows
// code page that holds it (0 where Windows has none and the command
// converts on its own).
struct CharsetInfo {
    const char* pszName;  // "ISO-8859-1", as iconv knows it
    unsigned codePage;    // 28591
};

// Looks a charset name up among the registered names and aliases of the
// sets the command knows, case-insensitively ("latin1", "csISOLatin1",
// "iso_8859-1:1987" are ISO-8859-1); null when it knows none by that name.
const CharsetInfo* FindCharset(const std::string& name);

enum class CharsetResult {
    Ok,
    UnknownCharset,  // no such name, or this system cannot convert it
    Invalid,         // bytes that are not text in that charset
};

class CharsetConverter {
public:
    CharsetConverter();
    ~CharsetConverter();
    CharsetConverter(const CharsetConverter&) = delete;
    CharsetConverter& operator=(const CharsetConverter&) = delete;

    // Converts bytes in the named charset to UTF-8 in *pUtf8. Nothing is
    // replaced: a byte sequence the charset does not define, or one cut
    // short at the end, makes the whole conversion Invalid.
    CharsetResult ToUtf8(const std::string& charset, const std::string& bytes, std::string* pUtf8);

    struct Impl;

private:
    // The platform's part (one file per build), for a known charset that
    // ConvertWithoutPlatform does not take.
    CharsetResult PlatformToUtf8(const CharsetInfo& info, const std::string& bytes, std::string* pUtf8);

    std::unique_ptr<Impl> m_impl;
};

// Converts by the known sets' table alone, without the platform; used by
// both platform files for what the platform lacks (UTF-8, US-ASCII, and
// on Windows the ISO-8859 sets that have no code page, and ISO-2022-JP).
// Returns false when the table does not hold the set.
bool ConvertWithoutPlatform(const CharsetInfo& info, const std::string& bytes, std::string* pUtf8,
                            CharsetResult* pResult);

// Rewrites ISO-2022-JP (ASCII, JIS X 0201 Roman and JIS X 0208 switched
// by escape sequences) as EUC-JP, for converters that know only the
// latter. Returns false on an escape or byte the set does not have, or
// text that does not end back in ASCII or Roman.
bool Iso2022JpToEucJp(const std::string& bytes, std::string* pEucJp);

// The library's texts are in the process's code page: UTF-8 on Linux,
// where both functions copy the bytes, and the ANSI code page on Windows.
//
// From UTF-8 to the library's code page. A byte that is not part of a
// valid UTF-8 character is kept as it is (so that any bytes a user gives
// reach the library unchanged). A character the code page cannot hold is
// not replaced: returns false and names it in *pError.
bool ToLibraryText(const std::string& utf8, std::string* pText, std::string* pError);
// From the library's code page to UTF-8; a byte the code page does not
// define is kept as it is.
std::string FromLibraryText(const std::string& text);

#endif
