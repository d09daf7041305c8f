// Terminal.cpp: control characters escaped, and the progress line.
#include "Terminal.h"

#include <algorithm>
#include <cstdio>

#include "Utf8.h"

size_t ControlLength(const std::string& text, size_t pos)
{
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x20 || c == 0x7F) return 1;
    if (c < 0x80) return 0;
    size_t end = pos;
    char32_t code = 0;
    if (ReadUtf8(text, &end, &code)) return code >= 0x80 && code <= 0x9F ? end - pos : 0;
    return c <= 0x9F ? 1 : 0;
}

bool HoldsControl(const std::string& text)
{
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (ControlLength(text, pos)) return true;
    }
    return false;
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
        const size_t n = ControlLength(text, pos);
        if (!n) {
            out += text[pos++];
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
