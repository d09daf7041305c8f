// EncodedWords.cpp: finding, standing in for, and decoding encoded words.
#include "EncodedWords.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// The parts of one encoded word found in a text.
struct Word {
    size_t begin = 0, end = 0;  // the whole word, "=?" to "?="
    std::string charset;        // without its language
    char encoding = 0;          // 'B' or 'Q'
    std::string payload;
};

bool IsCharsetByte(unsigned char c)
{
    return c != 0 && (std::isalnum(c) || std::strchr("-_.!#$%&'+^`{|}~", c) != nullptr);
}

// The bytes an encoded text may hold: printable ASCII but for "?". A word
// is one by this syntax alone, whatever specials its text holds.
bool IsPayloadByte(unsigned char c)
{
    return c > 0x20 && c < 0x7F && c != '?';
}

// Matches an encoded word starting at pos ("=?" there).
bool MatchWord(const std::string& text, size_t pos, Word* pWord)
{
    if (text.compare(pos, 2, "=?") != 0) return false;
    size_t p = pos + 2;
    size_t charsetBegin = p;
    while (p < text.size() && IsCharsetByte(static_cast<unsigned char>(text[p]))) ++p;
    if (p == charsetBegin) return false;
    size_t charsetEnd = p;
    if (p < text.size() && text[p] == '*') {
        // A language after the charset: letters, digits and dashes.
        ++p;
        size_t languageBegin = p;
        while (p < text.size() && (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '-')) ++p;
        if (p == languageBegin) return false;
    }
    if (p + 3 > text.size() || text[p] != '?' || text[p + 2] != '?') return false;
    char encoding = static_cast<char>(std::toupper(static_cast<unsigned char>(text[p + 1])));
    if (encoding != 'B' && encoding != 'Q') return false;
    p += 3;
    size_t payloadBegin = p;
    while (p < text.size() && IsPayloadByte(static_cast<unsigned char>(text[p]))) ++p;
    if (text.compare(p, 2, "?=") != 0) return false;
    pWord->begin = pos;
    pWord->end = p + 2;
    pWord->charset = text.substr(charsetBegin, charsetEnd - charsetBegin);
    pWord->encoding = encoding;
    pWord->payload = text.substr(payloadBegin, p - payloadBegin);
    return true;
}

std::vector<Word> FindWords(const std::string& text)
{
    std::vector<Word> words;
    size_t pos = 0;
    while ((pos = text.find("=?", pos)) != std::string::npos) {
        Word word;
        if (MatchWord(text, pos, &word)) {
            words.push_back(word);
            pos = word.end;
        } else {
            pos += 1;
        }
    }
    return words;
}

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// How the base64 texts of adjacent words read together meet at a word's
// end that leaves a quantum open: Continue carries its bits into the next
// word (a writer that split the text anywhere); Rule does so only where
// one character is left over or the bits left over are not all zero, and
// ends the quantum there otherwise (a writer that left out the padding of
// each word ends every word so).
enum class Quanta { Rule, Continue };

// Base64 of one word, or of adjacent words read as one text. The padding
// may be left out, as many mailers do, but what is there must close its
// quantum, at the end of a word.
bool DecodeB(const std::vector<const std::string*>& payloads, Quanta quanta, std::string* pBytes)
{
    pBytes->clear();
    unsigned bits = 0;
    int count = 0;      // bits not yet made a byte
    unsigned open = 0;  // characters of the open quantum
    for (size_t w = 0; w < payloads.size(); ++w) {
        const std::string& payload = *payloads[w];
        size_t n = payload.size();
        while (n > 0 && payload[n - 1] == '=') --n;
        const size_t padding = payload.size() - n;
        for (size_t i = 0; i < n; ++i) {
            int v = Base64Value(static_cast<unsigned char>(payload[i]));
            if (v < 0) return false;
            bits = (bits << 6) | static_cast<unsigned>(v);
            count += 6;
            open = (open + 1) % 4;
            if (count >= 8) {
                count -= 8;
                *pBytes += static_cast<char>((bits >> count) & 0xFF);
            }
        }
        bool closes = padding > 0;
        if (closes) {
            if (open < 2 || (open + padding) % 4 != 0) return false;
        } else if (w + 1 < payloads.size() && open >= 2 && quanta == Quanta::Rule) {
            closes = (bits & ((1u << count) - 1)) == 0;
        }
        if (closes) bits = 0, count = 0, open = 0;
    }
    return open != 1;
}

bool DecodeB(const std::string& payload, std::string* pBytes)
{
    return DecodeB({&payload}, Quanta::Rule, pBytes);
}

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool DecodeQ(const std::string& payload, std::string* pBytes)
{
    pBytes->clear();
    for (size_t i = 0; i < payload.size(); ++i) {
        char c = payload[i];
        if (c == '_') {
            *pBytes += ' ';
        } else if (c == '=') {
            int hi = i + 1 < payload.size() ? HexValue(static_cast<unsigned char>(payload[i + 1])) : -1;
            int lo = i + 2 < payload.size() ? HexValue(static_cast<unsigned char>(payload[i + 2])) : -1;
            if (hi < 0 || lo < 0) return false;
            *pBytes += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            *pBytes += c;
        }
    }
    return true;
}

// The bytes of words [begin, end), the texts of adjacent words of one
// encoding read as one text.
bool ReadJoined(const std::vector<Word>& words, size_t begin, size_t end, Quanta quanta, std::string* pBytes)
{
    pBytes->clear();
    std::string bytes, joined;
    std::vector<const std::string*> payloads;
    for (size_t a = begin; a < end;) {
        size_t b = a + 1;
        while (b < end && words[b].encoding == words[a].encoding) ++b;
        joined.clear();
        payloads.clear();
        for (size_t k = a; k < b; ++k) {
            if (words[a].encoding == 'Q') joined += words[k].payload;
            payloads.push_back(&words[k].payload);
        }
        if (!(words[a].encoding == 'Q' ? DecodeQ(joined, &bytes) : DecodeB(payloads, quanta, &bytes))) return false;
        *pBytes += bytes;
        a = b;
    }
    return true;
}

bool SameCharset(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool OnlyBlanks(const std::string& text, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return false;
    }
    return true;
}

bool IsAsciiLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool EscapedAt(const std::string& text, size_t pos)
{
    size_t backslashes = 0;
    while (pos > backslashes && text[pos - backslashes - 1] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

// The key of the line's stand-ins (EncodedWords.h): a string of Q and q
// that no run of Q and q in the line holds, the line's words left out and
// every byte but a letter or digit passed over. Its length m is the least
// with 2^m above the number of Q and q in the line, so that some string
// of that length is missing from the at most that many windows; one pass
// counts them, one marks the windows of length m.
std::string StandInKey(const std::string& line, const std::vector<Word>& words)
{
    size_t count = 0;
    size_t pos = 0;
    for (size_t w = 0; w <= words.size(); ++w) {
        const size_t end = w < words.size() ? words[w].begin : line.size();
        for (size_t i = pos; i < end; ++i) count += line[i] == 'Q' || line[i] == 'q';
        if (w < words.size()) pos = words[w].end;
    }
    unsigned m = 1;
    while (m < 63 && (uint64_t(1) << m) <= count) ++m;
    const uint64_t mask = (uint64_t(1) << m) - 1;
    std::vector<bool> taken(size_t(1) << m, false);
    pos = 0;
    for (size_t w = 0; w <= words.size(); ++w) {
        const size_t end = w < words.size() ? words[w].begin : line.size();
        uint64_t window = 0;
        unsigned length = 0;  // of the run of Q and q that ends here
        for (size_t i = pos; i < end; ++i) {
            const char c = line[i];
            if (c == 'Q' || c == 'q') {
                window = ((window << 1) | (c == 'q' ? 1 : 0)) & mask;
                if (++length >= m) taken[window] = true;
            } else if (IsAsciiLetterOrDigit(c)) {
                length = 0;
            }
        }
        if (w < words.size()) pos = words[w].end;
    }
    uint64_t free = 0;
    while (taken[free]) ++free;
    std::string key;
    for (unsigned bit = m; bit-- > 0;) key += (free >> bit) & 1 ? 'q' : 'Q';
    return key;
}

}  // namespace

bool MayHoldEncodedWords(const std::string& text)
{
    size_t pos = text.find("=?");
    return pos != std::string::npos && text.find("?=", pos + 2) != std::string::npos;
}

ProtectedLine ProtectEncodedWords(const std::string& line)
{
    ProtectedLine result;
    if (!MayHoldEncodedWords(line)) {
        result.text = line;
        return result;
    }
    std::vector<Word> words = FindWords(line);
    // After an odd run of backslashes the last one escapes the word's "=",
    // and would take a stand-in's first letter: the "=" stays in the text
    // and the stand-in takes the place of the rest.
    for (Word& word : words) {
        if (EscapedAt(line, word.begin)) ++word.begin;
    }
    const std::string key = StandInKey(line, words);
    result.marker = "e" + key + "w" + key;
    size_t pos = 0;
    for (const Word& word : words) {
        result.text.append(line, pos, word.begin - pos);
        result.text += result.marker;
        result.text += std::to_string(result.words.size());
        result.text += 'x';
        result.words.push_back(line.substr(word.begin, word.end - word.begin));
        pos = word.end;
    }
    result.text.append(line, pos, std::string::npos);
    return result;
}

std::string RestoreEncodedWords(const std::string& field, const ProtectedLine& protectedLine)
{
    if (protectedLine.words.empty()) return field;
    const std::string& marker = protectedLine.marker;
    std::string out;
    size_t pos = 0;
    size_t found;
    while ((found = field.find(marker, pos)) != std::string::npos) {
        size_t p = found + marker.size();
        size_t index = 0;
        size_t digits = 0;
        while (p < field.size() && std::isdigit(static_cast<unsigned char>(field[p])) && digits < 10) {
            index = index * 10 + static_cast<size_t>(field[p] - '0');
            ++p, ++digits;
        }
        const bool written = digits > 0 && (digits == 1 || field[found + marker.size()] != '0');
        if (written && p < field.size() && field[p] == 'x' && index < protectedLine.words.size()) {
            out.append(field, pos, found - pos);
            out += protectedLine.words[index];
            pos = p + 1;
        } else {
            out.append(field, pos, found + marker.size() - pos);
            pos = found + marker.size();
        }
    }
    out.append(field, pos, std::string::npos);
    return out;
}

std::string EncodedWordDecoder::Decode(const std::string& text, std::vector<EncodedWordFailure>* pFailures)
{
    if (!MayHoldEncodedWords(text)) return text;
    std::vector<Word> words = FindWords(text);
    if (words.empty()) return text;

    const size_t n = words.size();
    std::vector<std::string> bytes(n), decoded(n), reason(n);
    std::vector<bool> readAlone(n, false), ok(n, false);
    auto fail = [&](size_t k, CharsetResult result) {
        reason[k] = result == CharsetResult::UnknownCharset ? "unknown charset \"" + words[k].charset + "\""
                                                            : "bytes that are not text in " + words[k].charset;
    };
    for (size_t i = 0; i < n;) {
        // A run: adjacent words of one charset, converted together.
        size_t j = i + 1;
        while (j < n && SameCharset(words[j].charset, words[i].charset) &&
               OnlyBlanks(text, words[j - 1].end, words[j].begin)) {
            ++j;
        }
        // First with the texts of adjacent words of one encoding read as
        // one, so that an escape, a base64 quantum or a character split
        // between them comes out whole.
        bool done = false;
        std::string reading, previous;
        for (Quanta quanta : {Quanta::Rule, Quanta::Continue}) {
            if (done || j - i == 1 || !ReadJoined(words, i, j, quanta, &reading)) continue;
            if (quanta == Quanta::Continue && reading == previous) continue;
            previous = reading;
            const CharsetResult result = m_pConverter->ToUtf8(words[i].charset, reading, &decoded[i]);
            if (result == CharsetResult::Invalid) continue;
            for (size_t k = i; k < j; ++k) {
                ok[k] = result == CharsetResult::Ok;
                if (!ok[k]) fail(k, result);
            }
            done = true;
        }
        // Else each word's text read alone: those that read are converted
        // together (a character may be split between words that each hold
        // whole bytes), and when they do not convert so, each alone.
        for (size_t k = i; k < j && !done; ++k) {
            const Word& w = words[k];
            readAlone[k] = w.encoding == 'B' ? DecodeB(w.payload, &bytes[k]) : DecodeQ(w.payload, &bytes[k]);
            if (!readAlone[k])
                reason[k] = w.encoding == 'B' ? "bad base64" : "bad Q encoding (an = without two hexadecimal digits)";
        }
        for (size_t k = i; k < j && !done;) {
            if (!readAlone[k]) {
                ++k;
                continue;
            }
            size_t m = k + 1;
            while (m < j && readAlone[m]) ++m;
            std::string together;
            for (size_t l = k; l < m; ++l) together += bytes[l];
            const CharsetResult result = m_pConverter->ToUtf8(words[k].charset, together, &decoded[k]);
            for (size_t l = k; l < m; ++l) {
                const CharsetResult alone = result == CharsetResult::Ok || m - k == 1
                                                ? result
                                                : m_pConverter->ToUtf8(words[l].charset, bytes[l], &decoded[l]);
                ok[l] = alone == CharsetResult::Ok;
                if (!ok[l]) fail(l, alone);
            }
            k = m;
        }
        i = j;
    }

    std::string out;
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        const bool joinsPrevious = i > 0 && ok[i] && ok[i - 1] && OnlyBlanks(text, words[i - 1].end, words[i].begin);
        if (!joinsPrevious) out.append(text, pos, words[i].begin - pos);
        if (ok[i]) {
            out += decoded[i];
        } else {
            out.append(text, words[i].begin, words[i].end - words[i].begin);
            if (pFailures)
                pFailures->push_back({text.substr(words[i].begin, words[i].end - words[i].begin), reason[i]});
        }
        pos = words[i].end;
    }
    out.append(text, pos, std::string::npos);
    return out;
}
