// Text.cpp: text conversion, bounded trace formatting and time texts over
// the Windows and C runtime services.
#include <time.h>
#include <windows.h>

#include <cstdio>

#include "../Platform.h"

namespace plat {

size_t Utf8ToWide(const char* src, WChar* dst, size_t cchDst)
{
    if (cchDst == 0) return 0;
    dst[0] = 0;
    const int n = MultiByteToWideChar(CP_UTF8, 0, src, -1, reinterpret_cast<wchar_t*>(dst), static_cast<int>(cchDst));
    if (n <= 0) {
        dst[0] = 0;
        return 0;
    }
    return static_cast<size_t>(n - 1);
}

size_t WideToUtf8(const WChar* src, char* dst, size_t cbDst)
{
    if (cbDst == 0) return 0;
    dst[0] = 0;
    const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(src), -1, dst,
                                      static_cast<int>(cbDst), nullptr, nullptr);
    if (n <= 0) {
        dst[0] = 0;
        return 0;
    }
    return static_cast<size_t>(n - 1);
}

size_t WideToCodePage(const WChar* src, char* dst, size_t cbDst)
{
    if (cbDst == 0) return 0;
    // Character by character, so that a text too long for dst is cut
    // between characters rather than failing whole.
    size_t used = 0;
    for (size_t i = 0; src[i];) {
        const int units = (src[i] >= 0xD800 && src[i] < 0xDC00 && src[i + 1] >= 0xDC00 && src[i + 1] < 0xE000) ? 2 : 1;
        char piece[16];
        const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(src + i), units, piece,
                                          sizeof piece, nullptr, nullptr);
        if (n <= 0 || used + static_cast<size_t>(n) >= cbDst) break;
        for (int k = 0; k < n; ++k) dst[used++] = piece[k];
        i += static_cast<size_t>(units);
    }
    dst[used] = 0;
    return used;
}

int FormatTraceText(char* dst, const char* format, va_list args)
{
    // wvsprintfA itself stops at 1024 bytes including the terminator.
    const int n = wvsprintfA(dst, format, args);
    return n < 0 ? 0 : n;
}

void LocalDateText(char* dst, size_t cbDst)
{
    const __time64_t now = ReadClock().seconds;
    if (_ctime64_s(dst, cbDst, &now) != 0 && cbDst) dst[0] = 0;
}

void LocalTimeStamp(char* dst, size_t cbDst)
{
    const ClockReading now = ReadClock();
    std::snprintf(dst, cbDst, "%s.%03d", now.szTimeOfDay, now.millis);
}

size_t DriveLength(const char* path)
{
    return (path[0] && path[1] == ':') ? 2 : 0;
}

}  // namespace plat
