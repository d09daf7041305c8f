// Utf8.cpp: strict UTF-8 reading and writing.
#include "Utf8.h"

#include <cstdio>

// Decodes, checks and writes UTF-8 one code point at a time. The reader sets *pCode and advances
// *pPos only on success; at the end of the text and on a bad sequence alike it returns false and
// changes neither, so a caller compares the position with the size.
bool ReadUtf8(const std::string& text, size_t* pPos, char32_t* pCode)
{
    size_t pos = *pPos;
    if (pos >= text.size()) return false;
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        *pCode = lead;
        *pPos = pos + 1;
        return true;
    }
    size_t length;
    char32_t code;
    char32_t least;
    // C0 and C1 could begin only overlong forms, so they fail like a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    if (text.size() - pos < length) return false;
    for (size_t i = 1; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[pos + i]);
        if ((c & 0xC0) != 0x80) return false;
        // C3 BC: 0x03 shifted by six, joined with 0x3C, gives 0xFC.
        code = (code << 6) | (c & 0x3F);
    }
    // E0 80 80 gets this far as 0, under its least of 0x800; ED A0 80 gives the surrogate 0xD800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    *pCode = code;
    *pPos = pos + length;
    return true;
}

// Checks no range: a surrogate becomes three bytes that ReadUtf8 refuses.
void AppendUtf8(std::string* pOut, char32_t code)
{
    if (code < 0x80) {
        *pOut += static_cast<char>(code);
    } else if (code < 0x800) {
        *pOut += static_cast<char>(0xC0 | (code >> 6));
        *pOut += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *pOut += static_cast<char>(0xE0 | (code >> 12));
        *pOut += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *pOut += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *pOut += static_cast<char>(0xF0 | (code >> 18));
        *pOut += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *pOut += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *pOut += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Empty text is valid.
bool IsValidUtf8(const std::string& text)
{
    size_t pos = 0;
    char32_t code;
    while (pos < text.size()) {
        if (!ReadUtf8(text, &pos, &code)) return false;
    }
    return true;
}

std::string CodePointName(char32_t code)
{
    // Eight hex digits at most, with the prefix and terminator, take 11 bytes.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(code));
    return name;
}
