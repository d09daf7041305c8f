// JsonOut.cpp: JSON strings of UTF-8 text.
#include "JsonOut.h"

#include "Utf8.h"

namespace {

// Bytes that go into a JSON string as they are: printable ASCII but the
// quote and the backslash. Runs of them are appended whole.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes()
    {
        // The bound leaves out 0x7F, so String escapes that byte the way it does the control bytes
        // below 0x20.
        for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainBytes kPlain;

}  // namespace

// Each pass copies a run of plain bytes in one append, then handles the one character that stopped
// the run.
void JsonOut::String(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    m_out += '"';
    const size_t size = text.size();
    size_t pos = 0;
    while (pos < size) {
        size_t run = pos;
        while (run < size && kPlain.plain[static_cast<unsigned char>(text[run])]) ++run;
        if (run > pos) {
            m_out.append(text, pos, run - pos);
            pos = run;
            if (pos == size) break;
        }
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            size_t start = pos;
            char32_t code;
            // On success pos has moved past the character, and its bytes are copied from start
            // unchanged.
            if (ReadUtf8(text, &pos, &code)) {
                m_out.append(text, start, pos - start);
            } else {
                m_out += "\\ufffd";
                ++pos;
            }
            continue;
        }
        ++pos;
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
            m_out += "\\u00";
            m_out += kHex[c >> 4];
            m_out += kHex[c & 15];
        }
    }
    m_out += '"';
}

// An unset text becomes a bare null and an empty one becomes "", so the reader can tell them
// apart.
void JsonOut::String(const std::optional<std::string>& text)
{
    if (text) {
        String(*text);
    } else {
        m_out += "null";
    }
}

// pszKey goes in unescaped, so it must hold no quote, backslash or control character.
void JsonOut::Key(const char* pszKey, bool first)
{
    if (!first) m_out += ',';
    m_out += '"';
    m_out += pszKey;
    m_out += "\":";
}
