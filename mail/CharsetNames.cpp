// CharsetNames.cpp: the character sets the command decodes, by their
// registered names and aliases, and the conversions that need no platform
// converter. Tables only; any thread may call these functions.
#include <cctype>
#include <cstring>

#include "Charset.h"
#include "Utf8.h"

namespace {

#include "CharsetTables.inc"

// One row of the lookup table. FindCharset hands out a pointer to the row's info, so the rows must
// stay in static storage and never be built on the fly.
struct KnownCharset {
    // The name goes to iconv on POSIX and the code page to Windows. A code page of 0 is held only
    // by sets that UpperHalf has a table for. Windows reads 0 as the ANSI code page, so a new row
    // with 0 and no table would be decoded in the wrong set there.
    CharsetInfo info;
    // Every other name it is registered under, and a few spellings mail
    // programs use that the peers accept too (utf8, cp1252, sjis), space
    // separated and in lower case.
    const char* pszAliases;
};

// Searched from the top, first match wins. Aliases must be lower case, because HasAlias compares
// them exactly with a lowered name, and parted by single spaces, because a double space would make
// an empty alias that an empty name matches.
const KnownCharset kKnown[] = {
    {{"UTF-8", 65001}, "utf8 csutf8"},
    {{"US-ASCII", 20127},
     "ascii iso-ir-6 ansi_x3.4-1968 ansi_x3.4-1986 iso_646.irv:1991 iso646-us us ibm367 cp367 csascii"},
    {{"ISO-8859-1", 28591}, "iso_8859-1:1987 iso-ir-100 iso_8859-1 iso8859-1 latin1 l1 ibm819 cp819 csisolatin1"},
    {{"ISO-8859-2", 28592}, "iso_8859-2:1987 iso-ir-101 iso_8859-2 iso8859-2 latin2 l2 csisolatin2"},
    {{"ISO-8859-3", 28593}, "iso_8859-3:1988 iso-ir-109 iso_8859-3 iso8859-3 latin3 l3 csisolatin3"},
    {{"ISO-8859-4", 28594}, "iso_8859-4:1988 iso-ir-110 iso_8859-4 iso8859-4 latin4 l4 csisolatin4"},
    {{"ISO-8859-5", 28595}, "iso_8859-5:1988 iso-ir-144 iso_8859-5 iso8859-5 cyrillic csisolatincyrillic"},
    {{"ISO-8859-6", 28596},
     "iso_8859-6:1987 iso-ir-127 iso_8859-6 iso8859-6 ecma-114 asmo-708 arabic csisolatinarabic"},
    {{"ISO-8859-7", 28597},
     "iso_8859-7:1987 iso-ir-126 iso_8859-7 iso8859-7 elot_928 ecma-118 greek greek8 csisolatingreek"},
    {{"ISO-8859-8", 28598}, "iso_8859-8:1988 iso-ir-138 iso_8859-8 iso8859-8 hebrew csisolatinhebrew"},
    {{"ISO-8859-9", 28599}, "iso_8859-9:1989 iso-ir-148 iso_8859-9 iso8859-9 latin5 l5 csisolatin5"},
    {{"ISO-8859-10", 0}, "iso_8859-10:1992 iso-ir-157 iso_8859-10 iso8859-10 latin6 l6 csisolatin6"},
    {{"ISO-8859-11", 0}, "iso_8859-11 iso8859-11"},
    {{"ISO-8859-13", 28603}, "iso_8859-13 iso8859-13 csiso885913"},
    {{"ISO-8859-14", 0}, "iso_8859-14:1998 iso-ir-199 iso_8859-14 iso8859-14 latin8 iso-celtic l8 csiso885914"},
    {{"ISO-8859-15", 28605}, "iso_8859-15 iso8859-15 latin-9 latin9 csiso885915"},
    {{"ISO-8859-16", 0}, "iso_8859-16:2001 iso-ir-226 iso_8859-16 iso8859-16 latin10 l10 csiso885916"},
    {{"WINDOWS-1250", 1250}, "cswindows1250 cp1250"},
    {{"WINDOWS-1251", 1251}, "cswindows1251 cp1251"},
    {{"WINDOWS-1252", 1252}, "cswindows1252 cp1252"},
    {{"WINDOWS-1253", 1253}, "cswindows1253 cp1253"},
    {{"WINDOWS-1254", 1254}, "cswindows1254 cp1254"},
    {{"WINDOWS-1255", 1255}, "cswindows1255 cp1255"},
    {{"WINDOWS-1256", 1256}, "cswindows1256 cp1256"},
    {{"WINDOWS-1257", 1257}, "cswindows1257 cp1257"},
    {{"WINDOWS-1258", 1258}, "cswindows1258 cp1258"},
    {{"KOI8-R", 20866}, "cskoi8r"},
    {{"KOI8-U", 21866}, "cskoi8u"},
    {{"GB2312", 936}, "csgb2312"},
    {{"GBK", 936}, "cp936 ms936 windows-936 csgbk"},
    {{"GB18030", 54936}, "csgb18030"},
    {{"BIG5", 950}, "csbig5 big-5"},
    {{"SHIFT_JIS", 932}, "ms_kanji csshiftjis sjis shift-jis"},
    {{"EUC-JP", 20932}, "extended_unix_code_packed_format_for_japanese cseucpkdfmtjapanese eucjp"},
    {{"ISO-2022-JP", 50220}, "csiso2022jp"},
    {{"EUC-KR", 949}, "cseuckr euckr"},
};

std::string Lower(const std::string& text)
{
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // from 0x80 up have where char is signed.
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whether pszName is lower, ASCII letters compared in either case; no copy
// is made, as every encoded word looks its charset up.
bool IsNameInAnyCase(const char* pszName, const std::string& lower)
{
    size_t i = 0;
    for (; pszName[i]; ++i) {
        // The length test comes first, so a name longer than lower stops here before lower is
        // indexed past its end; the return after the loop catches a shorter one.
        if (i == lower.size() || static_cast<char>(std::tolower(static_cast<unsigned char>(pszName[i]))) != lower[i]) {
            return false;
        }
    }
    return i == lower.size();
}

// Walks the list one alias at a time and compares whole aliases, so "latin1" does not match the
// row of "latin10": the lengths 6 and 7 differ before any text is compared.
bool HasAlias(const char* pszAliases, const std::string& name)
{
    const char* p = pszAliases;
    while (*p) {
        const char* end = std::strchr(p, ' ');
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == name.size() && name.compare(0, n, p, n) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

// Gives the table for bytes 0xA0 to 0xFF of a set converted here, or null for the others. The
// names are compared exactly, so they must be spelled as in kKnown.
const char16_t* UpperHalf(const CharsetInfo& info)
{
    const std::string name = info.pszName;
    if (name == "ISO-8859-10") return kIso8859_10;
    if (name == "ISO-8859-11") return kIso8859_11;
    if (name == "ISO-8859-14") return kIso8859_14;
    if (name == "ISO-8859-16") return kIso8859_16;
    return nullptr;
}

}  // namespace

// Case is ignored but blanks are not trimmed. The result points into the static table, so callers
// must not free it; null means the name is unknown.
const CharsetInfo* FindCharset(const std::string& name)
{
    const std::string lower = Lower(name);
    for (const KnownCharset& known : kKnown) {
        if (IsNameInAnyCase(known.info.pszName, lower) || HasAlias(known.pszAliases, lower)) return &known.info;
    }
    return nullptr;
}

CharsetResult CharsetConverter::ToUtf8(const std::string& charset, const std::string& bytes, std::string* pUtf8)
{
    const CharsetInfo* pInfo = FindCharset(charset);
    if (!pInfo) return CharsetResult::UnknownCharset;
    CharsetResult result;
    // True means the charset was dealt with here, even if the bytes were refused. On false, result
    // has not been set and the platform converter decides.
    if (ConvertWithoutPlatform(*pInfo, bytes, pUtf8, &result)) return result;
    return PlatformToUtf8(*pInfo, bytes, pUtf8);
}

// The return value tells whether this function handles the charset, and *pResult how the
// conversion went; *pResult is set only when it returns true. After Invalid, *pUtf8 is untouched
// for UTF-8 and US-ASCII but may hold the start of the text for a table set.
bool ConvertWithoutPlatform(const CharsetInfo& info, const std::string& bytes, std::string* pUtf8,
                            CharsetResult* pResult)
{
    const std::string name = info.pszName;
    if (name == "UTF-8") {
        *pResult = IsValidUtf8(bytes) ? CharsetResult::Ok : CharsetResult::Invalid;
        if (*pResult == CharsetResult::Ok) *pUtf8 = bytes;
        return true;
    }
    if (name == "US-ASCII") {
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                *pResult = CharsetResult::Invalid;
                return true;
            }
        }
        *pUtf8 = bytes;
        *pResult = CharsetResult::Ok;
        return true;
    }
    const char16_t* table = UpperHalf(info);
    if (!table) return false;
    pUtf8->clear();
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        // Bytes below 0xA0 are their own code points, so 0x85 becomes U+0085. From there the table
        // takes over: 0xA0 reads entry 0 and 0xFF entry 95.
        char32_t code = b < 0xA0 ? b : table[b - 0xA0];
        if (code == 0) {
            *pResult = CharsetResult::Invalid;
            return true;
        }
        AppendUtf8(pUtf8, code);
    }
    *pResult = CharsetResult::Ok;
    return true;
}

// Drops the escapes and sets the high bit of both bytes of a kanji pair: ESC $ B 0x24 0x22 ESC ( B
// becomes 0xA4 0xA2. On false, *pEucJp may hold a partial text.
bool Iso2022JpToEucJp(const std::string& bytes, std::string* pEucJp)
{
    enum { kAscii, kRoman, kKanji } mode = kAscii;
    pEucJp->clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1B) {
            // An escape cut off by the end of the text gives a shorter string, which matches none
            // of the known ones and is refused.
            std::string escape = bytes.substr(i + 1, 2);
            if (escape == "(B") {
                mode = kAscii;
            } else if (escape == "(J") {
                mode = kRoman;
            } else if (escape == "$@" || escape == "$B") {
                mode = kKanji;
            } else {
                return false;
            }
            // With the loop's own step this passes all three bytes of the escape.
            i += 2;
            continue;
        }
        if (c >= 0x80) return false;
        // In kanji mode only 0x21 to 0x7E can start a pair. A line break passes through and leaves
        // the mode as it is, while a space or other control byte is refused.
        if (mode != kKanji || c < 0x21 || c > 0x7E) {
            // JIS X 0201 Roman differs from ASCII only at the yen sign and
            // the overline, which EUC-JP writes as ASCII too.
            if (mode == kKanji && c != '\r' && c != '\n') return false;
            *pEucJp += static_cast<char>(c);
            continue;
        }
        if (i + 1 >= bytes.size()) return false;
        unsigned char c2 = static_cast<unsigned char>(bytes[++i]);
        // An escape inside a pair fails here too, as 0x1B is below the range.
        if (c2 < 0x21 || c2 > 0x7E) return false;
        *pEucJp += static_cast<char>(c | 0x80);
        *pEucJp += static_cast<char>(c2 | 0x80);
    }
    // The text must have switched back to ASCII or Roman by its end; one that stops in kanji mode
    // is refused even if all its pairs are whole.
    return mode != kKanji;
}
