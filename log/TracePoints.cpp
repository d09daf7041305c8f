// TracePoints.cpp: the texts of the model's and the formatter's trace
// lines. Every buffer here is of fixed size and filled with bounded
// formatting: a long value is cut, never written past its line.
#include "TracePoints.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "Platform.h"
#include "Prop.h"

namespace {

constexpr size_t kPropLineSize = 5100;
constexpr uint32_t kMaxListedBytes = 1660;
constexpr size_t kBytesPerRow = 24;
// "\r\n", 24 times "XX ", " |", 24 characters, "|".
constexpr size_t kRowLength = 2 + 3 * kBytesPerRow + 2 + kBytesPerRow + 1;

// Returns the line's new length, so calls can be chained. vsnprintf reports the length the text
// would have needed, hence the clamp: 200 characters appended at n = 5000 give 5099, the
// terminator's place. A full line or a format error gives n back.
size_t Append(char* line, size_t n, const char* format, ...)
{
    if (n + 1 >= kPropLineSize) return n;
    va_list args;
    va_start(args, format);
    const int k = std::vsnprintf(line + n, kPropLineSize - n, format, args);
    va_end(args);
    if (k < 0) return n;
    return n + static_cast<size_t>(k) < kPropLineSize ? n + static_cast<size_t>(k) : kPropLineSize - 1;
}

// Rows of 24 bytes as hexadecimal and as characters; only whole rows,
// and only as many as fit the line.
size_t AppendByteListing(char* line, size_t n, const SBinary& bin)
{
    // The line fills up before this limit counts: after the 21 characters of TracePropertyLine's
    // prefix, 50 rows of 101 reach 5071, so a long value shows its first 1200 bytes. A null
    // pointer lists nothing, whatever cb says.
    const uint32_t cb = bin.lpb ? (bin.cb < kMaxListedBytes ? bin.cb : kMaxListedBytes) : 0;
    for (uint32_t row = 0; row < cb && n + kRowLength < kPropLineSize; row += kBytesPerRow) {
        char szChars[kBytesPerRow + 1];
        n = Append(line, n, "\r\n");
        for (size_t i = 0; i < kBytesPerRow; ++i) {
            if (row + i < cb) {
                const uint8_t b = bin.lpb[row + i];
                n = Append(line, n, "%02X ", b);
                // Zero bytes become dots too, so szChars has no early terminator and %s prints all
                // 24 characters.
                szChars[i] = b < 0x20 ? '.' : static_cast<char>(b);
            } else {
                // Padding keeps a short last row at the full kRowLength.
                n = Append(line, n, "   ");
                szChars[i] = ' ';
            }
        }
        szChars[kBytesPerRow] = 0;
        n = Append(line, n, " |%s|", szChars);
    }
    return n;
}

}  // namespace

void TracePropertyLine(const SPropValue& value)
{
    char szLine[kPropLineSize];
    szLine[0] = 0;
    const unsigned long ulTag = value.ulPropTag;
    switch (PropType(value.ulPropTag)) {
    case PT_STRING8:
        Append(szLine, 0, "tag=%08lx, string8=%s", ulTag, value.Value.lpszA ? value.Value.lpszA : "");
        break;
    case PT_UNICODE: {
        char szText[kPropLineSize];
        szText[0] = 0;
        if (value.Value.lpszW)
            plat::WideToCodePage(reinterpret_cast<const plat::WChar*>(value.Value.lpszW), szText, sizeof szText);
        Append(szLine, 0, "tag=%08lx, unicode=%s", ulTag, szText);
        break;
    }
    case PT_BINARY: AppendByteListing(szLine, Append(szLine, 0, "tag=%08lx, binary=", ulTag), value.Value.bin); break;
    default:
        // The cast through uint32_t keeps the hexadecimal at 32 bits where long is wider: -1
        // prints as -1 (0xffffffff).
        Append(szLine, 0, "tag=%08lx, int=%ld (0x%lx)", ulTag, static_cast<long>(value.Value.l),
               static_cast<unsigned long>(static_cast<uint32_t>(value.Value.l)));
        break;
    }
    // With a count of 1 LogTrace passes the line on unformatted, so a '%' in a property's text is
    // not interpreted.
    LogTrace(0, 1, szLine);
}

void TraceFormattedList(const char* pszText)
{
    if (!pszText || !*pszText) return;
    // The prefix takes 23 characters and the terminator one, so the text fits uncut.
    const size_t cb = std::strlen(pszText) + 100;
    char* pszLine = new (std::nothrow) char[cb];
    if (!pszLine) return;
    std::snprintf(pszLine, cb, "CRecipList::Format ==> %s", pszText);
    LogTrace(0, 1, pszLine);
    delete[] pszLine;
}
