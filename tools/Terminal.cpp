// Terminal.cpp: control characters escaped, and the progress line.
#include "Terminal.h"

#include <algorithm>
#include <cstdio>

#include "Utf8.h"

size_t CharacterAt(const std::string& text, size_t pos, bool* pControl)
{
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    *pControl = c < 0x20 || c == 0x7F;
    if (c < 0x80) return 1;
    size_t end = pos;
    char32_t code = 0;
    if (ReadUtf8(text, &end, &code)) {
        *pControl = code <= 0x9F;
        return end - pos;
    }
    *pControl = c <= 0x9F;
    return 1;
}

bool HoldsControl(const std::string& text)
{
    bool control = false;
    for (size_t pos = 0; pos < text.size() && !control;) pos += CharacterAt(text, pos, &control);
    return control;
}

std::string HexEscape(unsigned char byte)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
    return escape;
}

std::string EscapeControls(const std::string& text)
{
    if (!HoldsControl(text)) return text;
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        bool control = false;
        const size_t n = CharacterAt(text, pos, &control);
        if (!control) {
            out.append(text, pos, n);
            pos += n;
            continue;
        }
        switch (text[pos]) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            for (size_t i = 0; i < n; ++i) out += HexEscape(static_cast<unsigned char>(text[pos + i]));
        }
        pos += n;
    }
    return out;
}

std::string ProgressLine(const std::string& name, uint64_t bytes, uint64_t size)
{
    const uint64_t shown = std::min(bytes, size);
    const int percent = size ? static_cast<int>(shown * 100 / size) : 100;
    const int filled = percent / 4;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %3d%% %llu/%llu MB", percent, static_cast<unsigned long long>(bytes >> 20),
                  static_cast<unsigned long long>(size >> 20));
    return "\r" + name + " [" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(25 - filled), ' ') + "]" + numbers;
}
