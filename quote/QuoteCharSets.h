// QuoteCharSets.h: which bytes make a piece of recipient text need quotes,
// per kind of text. Header-only data for the quoting rules; nothing else
// should grow its own copy of these sets, or the quoting of a display name
// and of an address would drift apart.
#ifndef RECIPLINE_QUOTE_QUOTECHARSETS_H
#define RECIPLINE_QUOTE_QUOTECHARSETS_H

#include <array>
#include <cstdint>

// One bit per set; a byte's entry in kQuoteByteClasses holds the bits of
// every set it belongs to.
enum QuoteCharSet : uint16_t {
    kBlanks = 1u << 0,
    kSmtpSpecials = 1u << 1,
    kAddressSpecials = 1u << 2,
    kPathSpecials = 1u << 3,
    kX400Specials = 1u << 4,
    kNgwSpecials = 1u << 5,
    kNgwSpecialsQuoted = 1u << 6,
    kNgwBracketSpecials = 1u << 7,
    kNgwPlainSpecials = 1u << 8,
    kDisplaySpecials = 1u << 9,
};

namespace quote_detail {

struct ByteRange {
    uint16_t nSets;
    uint8_t lo, hi;  // inclusive
};

// The members of each set, as ranges. Bytes 0x80 to 0xFF, letters, digits,
// '-' and '_' are in none of the special sets, so text in any 8-bit code
// page passes through without quotes unless its ASCII punctuation asks.
constexpr ByteRange kRanges[] = {
    {kBlanks, 0x09, 0x0A},
    {kBlanks, 0x0D, 0x0D},
    {kBlanks, 0x20, 0x20},

    // everything but '"', '-', '@', '_' among the printable punctuation
    {kSmtpSpecials, 0x01, 0x21},
    {kSmtpSpecials, 0x23, 0x2C},
    {kSmtpSpecials, 0x2E, 0x2F},
    {kSmtpSpecials, 0x3A, 0x3F},
    {kSmtpSpecials, 0x5B, 0x5E},
    {kSmtpSpecials, 0x60, 0x60},
    {kSmtpSpecials, 0x7B, 0x7F},

    // everything but '-', '@', '_'
    {kAddressSpecials, 0x01, 0x2C},
    {kAddressSpecials, 0x2E, 0x2F},
    {kAddressSpecials, 0x3A, 0x3F},
    {kAddressSpecials, 0x5B, 0x5E},
    {kAddressSpecials, 0x60, 0x60},
    {kAddressSpecials, 0x7B, 0x7F},

    // everything but '-', '/', '_': the slash separates path components
    {kPathSpecials, 0x01, 0x2C},
    {kPathSpecials, 0x2E, 0x2E},
    {kPathSpecials, 0x3A, 0x40},
    {kPathSpecials, 0x5B, 0x5E},
    {kPathSpecials, 0x60, 0x60},
    {kPathSpecials, 0x7B, 0x7F},

    // everything but '-', ';', '_': the semicolon ends an attribute
    {kX400Specials, 0x01, 0x2C},
    {kX400Specials, 0x2E, 0x2F},
    {kX400Specials, 0x3A, 0x3A},
    {kX400Specials, 0x3C, 0x40},
    {kX400Specials, 0x5B, 0x5E},
    {kX400Specials, 0x60, 0x60},
    {kX400Specials, 0x7B, 0x7F},

    // GroupWise names keep blanks, '"', '/', ':', '@', '[' and ']'
    {kNgwSpecials | kNgwSpecialsQuoted, 0x01, 0x1F},
    {kNgwSpecials | kNgwSpecialsQuoted, 0x21, 0x21},
    {kNgwSpecialsQuoted, 0x22, 0x22},
    {kNgwSpecials | kNgwSpecialsQuoted, 0x23, 0x2C},
    {kNgwSpecials | kNgwSpecialsQuoted, 0x2E, 0x2E},
    {kNgwSpecials | kNgwSpecialsQuoted, 0x3B, 0x3F},
    {kNgwSpecials | kNgwSpecialsQuoted, 0x5C, 0x5C},
    {kNgwSpecials | kNgwSpecialsQuoted, 0x5E, 0x5E},
    {kNgwSpecials | kNgwSpecialsQuoted, 0x60, 0x60},
    {kNgwSpecials | kNgwSpecialsQuoted, 0x7B, 0x7F},

    // GroupWise forms with a bracketed part keep blanks, '.', ':', '@', '[', ']'
    {kNgwBracketSpecials, 0x01, 0x1F},
    {kNgwBracketSpecials, 0x21, 0x2C},
    {kNgwBracketSpecials, 0x2F, 0x2F},
    {kNgwBracketSpecials, 0x3B, 0x3F},
    {kNgwBracketSpecials, 0x5C, 0x5C},
    {kNgwBracketSpecials, 0x5E, 0x5E},
    {kNgwBracketSpecials, 0x60, 0x60},
    {kNgwBracketSpecials, 0x7B, 0x7F},

    // plain dotted GroupWise names keep blanks, '.' and '@'
    {kNgwPlainSpecials, 0x01, 0x1F},
    {kNgwPlainSpecials, 0x21, 0x2C},
    {kNgwPlainSpecials, 0x2F, 0x2F},
    {kNgwPlainSpecials, 0x3A, 0x3F},
    {kNgwPlainSpecials, 0x5B, 0x5E},
    {kNgwPlainSpecials, 0x60, 0x60},
    {kNgwPlainSpecials, 0x7B, 0x7F},

    // display names keep blanks, tabs and parentheses unquoted
    {kDisplaySpecials, 0x01, 0x08},
    {kDisplaySpecials, 0x0A, 0x1F},
    {kDisplaySpecials, 0x21, 0x27},
    {kDisplaySpecials, 0x2A, 0x2C},
    {kDisplaySpecials, 0x2E, 0x2F},
    {kDisplaySpecials, 0x3A, 0x40},
    {kDisplaySpecials, 0x5B, 0x5E},
    {kDisplaySpecials, 0x60, 0x60},
    {kDisplaySpecials, 0x7B, 0x7F},
};

constexpr std::array<uint16_t, 256> BuildByteClasses()
{
    std::array<uint16_t, 256> table{};
    for (const ByteRange& range : kRanges) {
        for (unsigned c = range.lo; c <= range.hi; ++c) table[c] = static_cast<uint16_t>(table[c] | range.nSets);
    }
    return table;
}

}  // namespace quote_detail

// The byte-class table, built at compile time from the ranges above.
inline constexpr std::array<uint16_t, 256> kQuoteByteClasses = quote_detail::BuildByteClasses();

inline bool InQuoteSet(char c, uint16_t nSet)
{
    return (kQuoteByteClasses[static_cast<unsigned char>(c)] & nSet) != 0;
}

#endif
