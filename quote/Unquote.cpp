// Unquote.cpp: UnquoteString, one run of the unquoting scanner, and the
// fields whose result can be told without one.
#include "Unquote.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <streambuf>

#include "ScannerCommon.h"
#include "UnquoteFlexLexer.h"

namespace {

// What a field holds, as far as the shortcut below cares.
struct FieldShape {
    bool bNeedsScanner = false;  // a comma or colon the scanner would change, or a group with escapes or quotes
    bool bHasQuoting = false;    // a double quote or a backslash
    bool bHasGroup = false;      // a "(" or "[" opens a parenthesis or bracket group
    size_t cchText = 0;          // the bytes before the first zero byte
};

// The bytes the shape depends on. A field is a zero-terminated string, and
// its zero byte ends the search too.
constexpr char kShapeBytes[] = "\"\\,:([";

#if defined(__GLIBC__)

// The first byte of the set from p on, or the terminator. The GNU C
// library's strcspn compares sixteen bytes at a time.
const char* NextShapeByte(const char* p, const char*)
{
    return p + std::strcspn(p, kShapeBytes);
}

#else

// Other C runtimes (the Windows one among them, under Wine at least) try
// every byte of the set in turn for every byte of the text, which made
// strpbrk the costliest call of a parse there: one table lookup per byte
// instead, eight bytes at a time.
constexpr std::array<bool, 256> kIsShapeByte = [] {
    std::array<bool, 256> table{};
    for (const char c : kShapeBytes) table[static_cast<unsigned char>(c)] = true;  // the terminator too
    return table;
}();

bool IsShapeByte(char c)
{
    return kIsShapeByte[static_cast<unsigned char>(c)];
}

const char* NextShapeByte(const char* p, const char* pEnd)
{
    while (pEnd - p >= 8 && !(IsShapeByte(p[0]) | IsShapeByte(p[1]) | IsShapeByte(p[2]) | IsShapeByte(p[3]) |
                              IsShapeByte(p[4]) | IsShapeByte(p[5]) | IsShapeByte(p[6]) | IsShapeByte(p[7]))) {
        p += 8;
    }
    while (p != pEnd && !IsShapeByte(*p)) ++p;
    return p;
}

#endif

FieldShape ShapeOf(const std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix)
{
    const bool bCommasStay = !pszCommaReplacement || std::strcmp(pszCommaReplacement, ",") == 0;
    FieldShape shape;
    const char* const pBegin = text.data();
    const char* const pEnd = pBegin + text.size();
    const char* p = pBegin;
    for (;; ++p) {
        p = NextShapeByte(p, pEnd);
        if (p == pEnd || *p == '\0') break;
        switch (*p) {
        case '(':
        case '[': shape.bHasGroup = true; break;
        case ',':
            if (!bCommasStay) shape.bNeedsScanner = true;
            break;
        case ':':
            if (bStripTypePrefix) shape.bNeedsScanner = true;
            break;
        default: shape.bHasQuoting = true; break;  // '"' or '\\'
        }
        if (shape.bNeedsScanner || (shape.bHasQuoting && shape.bHasGroup)) {
            shape.bNeedsScanner = true;
            return shape;
        }
    }
    shape.cchText = static_cast<size_t>(p - pBegin);
    return shape;
}

// The scanner's work on a field without groups: outside quotes it drops
// each double quote and copies every other byte, a backslash included;
// inside quotes it copies every byte up to the closing quote, but a
// backslash gives the byte after it instead of itself (nothing at the end).
void ResolveQuotes(std::string& text)
{
    size_t cchOut = 0;
    bool bQuoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            bQuoted = !bQuoted;
            continue;
        }
        if (c == '\\' && bQuoted) {
            if (++i == text.size()) break;
            c = text[i];
        }
        text[cchOut++] = c;
    }
    text.resize(cchOut);
}

// An output that keeps only the count of what is written to it, in 64 bits
// so that a 32-bit build does not wrap where the count matters most.
class CountingBuf : public std::streambuf {
public:
    uint64_t Count() const { return m_cch; }

protected:
    int_type overflow(int_type ch) override
    {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) ++m_cch;
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        m_cch += static_cast<uint64_t>(n);
        return n;
    }

private:
    uint64_t m_cch = 0;
};

}  // namespace

bool UnquotedLengthExceeds(const char* pszText, const char* pszCommaReplacement, bool bStripTypePrefix, size_t cchMax)
{
    // Every byte gives at most itself, but for a comma outside groups,
    // which gives the replacement.
    const size_t cchText = std::strlen(pszText);
    const size_t cchReplacement = pszCommaReplacement ? std::strlen(pszCommaReplacement) : 1;
    size_t cCommas = 0;
    for (const char* p = std::strchr(pszText, ','); p; p = std::strchr(p + 1, ',')) ++cCommas;
    if (cchText <= cchMax && (cchReplacement <= 1 || cCommas <= (cchMax - cchText) / (cchReplacement - 1))) {
        return false;
    }

    const std::string work(pszText, cchText);
    std::istringstream input(work);
    CountingBuf counter;
    std::ostream output(&counter);
    {
        ScannerMemoryScope scannerRun(work.size());
        UnquoteFlexLexer lexer(&input, &output);
        lexer.commaReplacement = pszCommaReplacement ? pszCommaReplacement : ",";
        lexer.stripTypePrefix = bStripTypePrefix;
        lexer.yylex();
    }
    return counter.Count() > cchMax;
}

std::string& UnquoteStringByScanner(std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix)
{
    const std::string work(text.c_str());
    std::istringstream input(work);
    std::ostringstream output;
    {
        ScannerMemoryScope scannerRun(work.size());
        UnquoteFlexLexer lexer(&input, &output);
        lexer.commaReplacement = pszCommaReplacement ? pszCommaReplacement : ",";
        lexer.stripTypePrefix = bStripTypePrefix;
        lexer.yylex();
    }
    text = output.str();
    return text;
}

// Building the streams and the scanner costs far more than the text itself,
// and most fields of a parsed line need neither. Without a comma or colon
// that the scanner would replace or drop, a field with quotes or escapes
// but no parenthesis or bracket is resolved here as the scanner would; a
// field with groups but neither quotes nor escapes is copied unchanged, as
// the scanner copies groups with their content.
std::string& UnquoteString(std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix)
{
    // Most recipients have no comment and many no display name. An empty
    // text stays empty, and the shared buffer size is never below what it
    // would be raised to.
    if (text.empty()) return text;
    const FieldShape shape = ShapeOf(text, pszCommaReplacement, bStripTypePrefix);
    if (shape.bNeedsScanner) return UnquoteStringByScanner(text, pszCommaReplacement, bStripTypePrefix);

    // The same outcome as a scanner run, the shared buffer size included.
    text.resize(shape.cchText);
    RaiseScannerBufferSize(text.size());
    if (shape.bHasQuoting) ResolveQuotes(text);
    return text;
}
