// TestText.h: seeded random numbers for generated test texts, a unit
// repeated, and a printable form of any text for failure messages.
#ifndef RECIPLINE_TESTS_TESTTEXT_H
#define RECIPLINE_TESTS_TESTTEXT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// splitmix64: the same numbers on every platform and library.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

private:
    uint64_t m_state;
};

// unit, count times over.
inline std::string Times(const std::string& unit, size_t count)
{
    std::string text;
    text.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// Bytes outside printable ASCII, and backslashes, as \xNN.
inline std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char sz[8];
            std::snprintf(sz, sizeof sz, "\\x%02x", c);
            out += sz;
        }
    }
    return out;
}

#endif
