// FlatFields.h: what rl_parse_flat needs around the library's calls: the
// test of a line before it is parsed, and the buffer its recipients' fields
// are handed over in.
//
// The module is one thread: a FieldBuffer belongs to the call that fills
// it.
#ifndef RECIPLINE_JS_FLATFIELDS_H
#define RECIPLINE_JS_FLATFIELDS_H

#include <cstddef>
#include <vector>

// What a line's first cch bytes hold: a zero byte (which the library
// cannot take), and "=?" (MayHoldEncodedWords's first test). The byte
// after them, at p[cch], must be readable.
struct LineMarks {
    bool zero = false;
    bool encodedWord = false;
};
LineMarks MarksOf(const char* p, size_t cch);

// Texts, each ended by a zero byte, one after another in one buffer that
// is kept from one call to the next, so that a line's fields cost no
// allocation; it notes whether any byte is above 0x7F.
class FieldBuffer {
public:
    // Empties it; the bytes stay for the next fill.
    void Clear()
    {
        m_size = 0;
        m_high = 0;
    }
    // Empties it and gives back a buffer that grew past a megabyte.
    void Shrink();
    // Appends psz and its zero byte.
    void Append(const char* psz);
    const char* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_size; }
    bool Ascii() const { return m_high < 0x80; }

private:
    std::vector<char> m_bytes;
    size_t m_size = 0;
    unsigned char m_high = 0;
};

#endif
