// Text.cpp: UTF-8/UTF-16 conversion, bounded trace formatting and the time
// texts, in the forms the Windows runtime gives them.
#include <time.h>

#include <cstdio>

#include "../Platform.h"

namespace plat {

namespace {

// Decodes one UTF-8 sequence at s; a malformed one yields U+FFFD and
// consumes one byte, as the Windows conversion does by default.
char32_t DecodeUtf8(const unsigned char*& s)
{
    const unsigned char c = *s++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    // The continuation bytes are read through p, and s moves past them only once the whole
    // sequence has proved valid, so E2 41 gives U+FFFD and then 'A'. The terminating zero is no
    // continuation byte, so a sequence cut off by the end of the text stops there.
    const unsigned char* p = s;
    for (int i = 0; i < extra; ++i, ++p) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*p & 0x3F);
    }
    // The smallest code point that needs each count of extra bytes. C1 81 would decode to 0x41,
    // below 0x80, and so is refused as overlong.
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
    s = p;
    return cp;
}

}  // namespace

// Returns the units written without the terminator. Zero means an empty text, no room at all or a
// text that does not fit, since nothing is ever cut here.
size_t Utf8ToWide(const char* src, WChar* dst, size_t cchDst)
{
    if (cchDst == 0) return 0;
    size_t n = 0;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(src); *s;) {
        const char32_t cp = DecodeUtf8(s);
        const size_t units = cp >= 0x10000 ? 2 : 1;
        // Equality fails too, which keeps one unit for the terminator: a buffer of 4 holds at most
        // 3 units.
        if (n + units >= cchDst) {
            dst[0] = 0;
            return 0;
        }
        if (units == 2) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            dst[n++] = static_cast<WChar>(0xD800 + ((cp - 0x10000) >> 10));
            dst[n++] = static_cast<WChar>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            dst[n++] = static_cast<WChar>(cp);
        }
    }
    dst[n] = 0;
    return n;
}

namespace {

// Encodes the UTF-16 text as UTF-8; with bCut a text that does not fit is
// cut between characters, otherwise the conversion fails whole.
size_t EncodeUtf8(const WChar* src, char* dst, size_t cbDst, bool bCut)
{
    if (cbDst == 0) return 0;
    size_t n = 0;
    for (size_t i = 0; src[i];) {
        char32_t cp = src[i++];
        // i already points at the next unit, at worst the terminator, which is no low surrogate. A
        // surrogate without its partner becomes U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && src[i] >= 0xDC00 && src[i] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i++] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        char piece[4];
        size_t len = 0;
        if (cp < 0x80) {
            piece[len++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            piece[len++] = static_cast<char>(0xC0 | (cp >> 6));
            piece[len++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            piece[len++] = static_cast<char>(0xE0 | (cp >> 12));
            piece[len++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            piece[len++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            piece[len++] = static_cast<char>(0xF0 | (cp >> 18));
            piece[len++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            piece[len++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            piece[len++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
        // With cbDst 3, "a" followed by U+00E9 needs 3 bytes and a terminator: cutting leaves "a",
        // otherwise the result is empty.
        if (n + len >= cbDst) {
            if (bCut) break;
            dst[0] = 0;
            return 0;
        }
        for (size_t k = 0; k < len; ++k) dst[n++] = piece[k];
    }
    dst[n] = 0;
    return n;
}

}  // namespace

size_t WideToUtf8(const WChar* src, char* dst, size_t cbDst)
{
    return EncodeUtf8(src, dst, cbDst, false);
}

// The 8-bit text is UTF-8 here, and unlike WideToUtf8 a long text keeps its beginning.
size_t WideToCodePage(const WChar* src, char* dst, size_t cbDst)
{
    return EncodeUtf8(src, dst, cbDst, true);
}

// No size is passed, so dst must have room for kTraceFormatLimit bytes.
int FormatTraceText(char* dst, const char* format, va_list args)
{
    const int n = std::vsnprintf(dst, kTraceFormatLimit, format, args);
    if (n < 0) {
        dst[0] = 0;
        return 0;
    }
    // vsnprintf reports the length the full text would have had, so a cut text is counted as what
    // dst really holds.
    return n < static_cast<int>(kTraceFormatLimit) ? n : static_cast<int>(kTraceFormatLimit) - 1;
}

void LocalDateText(char* dst, size_t cbDst)
{
    // Names of three letters without separators: weekday 3 starts at offset 9, "Wed", and the
    // precision in "%.3s" ends it there.
    static const char kDays[] = "SunMonTueWedThuFriSat";
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const time_t now = static_cast<time_t>(ReadClock().seconds);
    struct tm tm = {};
    localtime_r(&now, &tm);
    // The runtime's form: "Wed Jan  2 02:03:55 1980\n".
    std::snprintf(dst, cbDst, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays + 3 * tm.tm_wday, kMonths + 3 * tm.tm_mon,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
}

void LocalTimeStamp(char* dst, size_t cbDst)
{
    // One reading supplies both parts, so the milliseconds belong to the second shown.
    const ClockReading now = ReadClock();
    std::snprintf(dst, cbDst, "%s.%03d", now.szTimeOfDay, now.millis);
}

size_t DriveLength(const char*)
{
    // Paths here have no drive prefix to skip.
    return 0;
}

}  // namespace plat
