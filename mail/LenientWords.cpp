// LenientWords.cpp: encoded words read as lenient readers read them.
#include "LenientWords.h"

#include <cstdint>

#include "Utf8.h"

namespace {

// Decodes the encoded words in a header text and tolerates damage: what cannot be read is mostly
// dropped and the rest kept. ReadWordsLeniently walks the text, asks WordAt whether a word starts
// at the current position and gathers neighbouring words into a run. The run's payload becomes
// bytes through the base64 or Q reader and then UTF-8 through CharsetLeniently. Other text is
// copied, apart from blanks between two words.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int Base64Value(char c, bool modified)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/' || (modified && c == ',')) return 63;
    return -1;
}

// Base64 with every character outside the alphabet passed over, padding
// anywhere among them; bits left over at the end are dropped.
std::string Base64Leniently(const std::string& text, bool modified = false)
{
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int value = Base64Value(c, modified);
        if (value < 0) continue;
        // For TWFu, T is 19 and W is 22, so bits is 19 * 64 + 22 = 1238 with count 12. Shifted
        // right by 4 that gives 77, an M, and 4 bits wait for the next character. Bits pushed out
        // at the top have already been written.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return bytes;
}

// Q text: _ a space, =XX a byte, an = that begins no escape dropped.
std::string QLeniently(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            bytes += ' ';
        } else if (text[i] != '=') {
            bytes += text[i];
        } else if (i + 2 < text.size() + 0 && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // =3D gives 3 * 16 + 13 = 61, an = sign, and i skips the digits. An = without two hex
            // digits after it matches no branch, so "=3" at the end leaves the 3.
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        }
    }
    return bytes;
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Utf8Leniently(const std::string& bytes)
{
    std::string out;
    size_t pos = 0;
    char32_t code;
    while (pos < bytes.size()) {
        const size_t start = pos;
        if (ReadUtf8(bytes, &pos, &code)) {
            out.append(bytes, start, pos - start);
        } else {
            // Wherever ReadUtf8 left pos, going on from start + 1 drops a single byte, so a good
            // character right after a bad byte is kept.
            pos = start + 1;
        }
    }
    return out;
}

std::string Utf16Leniently(const std::string& bytes, bool bigEndian)
{
    size_t i = 0;
    if (bytes.size() >= 2) {
        const unsigned char b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) {
            // A byte order mark overrules the order the caller named.
            bigEndian = b0 == 0xFE;
            i = 2;
        }
    }
    std::string out;
    char32_t high = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        const char32_t unit = bigEndian ? (a << 8 | b) : (b << 8 | a);
        if (unit >= 0xD800 && unit < 0xDC00) {
            high = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low half without a
            // high one before it writes nothing.
            if (high) AppendUtf8(&out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
        } else {
            high = 0;
            AppendUtf8(&out, unit);
        }
    }
    return out;
}

// RFC 2152: ASCII as it is, +...- modified base64 of UTF-16BE, +- a plus.
std::string Utf7Leniently(const std::string& bytes)
{
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] != '+') {
            if (static_cast<unsigned char>(bytes[i]) < 0x80) out += bytes[i];
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < bytes.size() && Base64Value(bytes[end], false) >= 0) ++end;
        // In "+-" the plus is written and the - consumed below; in "1+ 2" the plus stands for
        // itself and the blank stays.
        if (end == i + 1) {
            out += '+';
        } else {
            // +AGE- holds the bytes 00 61, which is a in big-endian order.
            out += Utf16Leniently(Base64Leniently(bytes.substr(i + 1, end - i - 1)), true);
        }
        i = end < bytes.size() && bytes[end] == '-' ? end + 1 : end;
    }
    return out;
}

std::string CharsetLeniently(const std::string& charset, const std::string& bytes)
{
    // A language may follow the charset after a star, as in utf-8*en; without a star find gives
    // npos and substr takes the whole name.
    const std::string name = Lower(charset.substr(0, charset.find('*')));
    if (name == "utf-7" || name == "utf7") return Utf7Leniently(bytes);
    // Has to come before the prefix test below, which would take utf-16le too and read it
    // big-endian.
    if (name == "utf-16le" || name == "utf16le") return Utf16Leniently(bytes, false);
    if (name.compare(0, 6, "utf-16") == 0 || name.compare(0, 5, "utf16") == 0 || name == "ucs-2")
        return Utf16Leniently(bytes, true);
    if (name == "iso-8859-1" || name == "latin1" || name == "latin-1" || name == "windows-1252") {
        std::string out;
        // The cast keeps a byte such as 0xE9 at U+00E9; a signed char would widen to a negative
        // number.
        for (char c : bytes) AppendUtf8(&out, static_cast<unsigned char>(c));
        return out;
    }
    if (name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") return Utf8Leniently(bytes);
    std::string out;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80) out += c;
    }
    return out;
}

// The length of the encoded word at pos (=?charset?B|Q?text?=), or 0.
size_t WordAt(const std::string& text, size_t pos, std::string* pCharset, char* pEncoding, std::string* pPayload)
{
    if (text.compare(pos, 2, "=?") != 0) return 0;
    const size_t charsetEnd = text.find('?', pos + 2);
    // The charset must not be empty, and the two characters read next must lie within the text.
    if (charsetEnd == std::string::npos || charsetEnd == pos + 2 || charsetEnd + 2 >= text.size()) return 0;
    const char encoding = text[charsetEnd + 1];
    if (text[charsetEnd + 2] != '?' || (encoding != 'B' && encoding != 'b' && encoding != 'Q' && encoding != 'q'))
        return 0;
    // The search starts past the ? that opens the text: in =?utf-8?Q?=41?= that ? and the = after
    // it would otherwise pass for the end.
    const size_t end = text.find("?=", charsetEnd + 3);
    if (end == std::string::npos) return 0;
    for (size_t i = pos + 2; i < end; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || (c == '?' && i != charsetEnd && i != charsetEnd + 2))
            return 0;
    }
    *pCharset = text.substr(pos + 2, charsetEnd - pos - 2);
    *pEncoding = encoding;
    *pPayload = text.substr(charsetEnd + 3, end - charsetEnd - 3);
    // The length takes in both delimiters: for =?utf-8?B?QQ==?= at position 0, end is 14 and the
    // result 16.
    return end + 2 - pos;
}

}  // namespace

std::string ReadWordsLeniently(const std::string& text, std::vector<LenientWord>* pWords)
{
    std::string out;
    size_t pos = 0;
    // The run of words being read: those parted only by blanks, of one
    // charset and encoding, whose texts join before they are decoded (a
    // mailer may split a character, a Q escape or a base64 quantum between
    // two words; padding at a word's end closes its quantum).
    std::string runWords, runCharset, runBytes, runQ, runB;
    char runEncoding = 0;
    auto endRun = [&]() {
        if (runWords.empty()) return;
        // A run has one encoding, so runB or runQ is empty and their order here does not matter.
        const std::string leniently = CharsetLeniently(runCharset, runBytes + Base64Leniently(runB) + QLeniently(runQ));
        if (pWords) pWords->push_back({runWords, leniently});
        out += leniently;
        runWords.clear();
        runBytes.clear();
        runQ.clear();
        runB.clear();
    };
    while (pos < text.size()) {
        std::string charset, payload;
        char encoding = 0;
        const size_t length = WordAt(text, pos, &charset, &encoding, &payload);
        if (length == 0) {
            size_t blanks = pos;
            while (blanks < text.size() && (text[blanks] == ' ' || text[blanks] == '\t')) ++blanks;
            std::string nextCharset, nextPayload;
            char nextEncoding = 0;
            // Blanks between two words go.
            if (blanks > pos && !runWords.empty() && WordAt(text, blanks, &nextCharset, &nextEncoding, &nextPayload)) {
                // The run stays open; the next pass reads the word again and decides whether it
                // joins.
                pos = blanks;
                continue;
            }
            endRun();
            out += text[pos++];
            continue;
        }
        const bool q = encoding == 'Q' || encoding == 'q';
        // Charset names and encoding letters compare without case. A change of either closes the
        // run before the new payload goes in.
        if (!runWords.empty() && (Lower(charset) != Lower(runCharset) || (q != (runEncoding == 'Q')))) endRun();
        if (!runWords.empty()) runWords += ' ';
        runWords += text.substr(pos, length);
        runCharset = charset;
        runEncoding = q ? 'Q' : 'B';
        if (q) {
            runQ += payload;
        } else {
            runB += payload;
            if (!payload.empty() && payload.back() == '=') {
                // QQ== leaves 4 bits over. Decoded in one piece with the next word they would
                // shift its bytes; decoded now, they are dropped.
                runBytes += Base64Leniently(runB);
                runB.clear();
            }
        }
        pos += length;
    }
    // A word at the very end of the text has nothing after it to close its run.
    endRun();
    return out;
}
