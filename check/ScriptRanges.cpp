// ScriptRanges.cpp: the checks both builds have without a Unicode library:
// the letters of Latin, Greek and Cyrillic, RFC 3492's punycode, and the
// look-alike test on a skeleton.
#include <cstdint>

#include "CheckScripts.h"
#include "Utf8.h"

namespace {

// The values index seen and kNames in WordMixesLatinGreekCyrillic, so a change here must be
// carried into both arrays.
enum Script { kNone, kLatin, kGreek, kCyrillic };

// Both ends are inclusive. The rows of kRanges must ascend and not overlap, because ScriptOf stops
// at the first row that begins above the code.
struct ScriptRange {
    char32_t first, last;
    Script script;
};

// The blocks of each script's letters; digits, punctuation and combining
// marks belong to none, so they mix with any.
const ScriptRange kRanges[] = {
    {0x0041, 0x005A, kLatin},    {0x0061, 0x007A, kLatin},    {0x00AA, 0x00AA, kLatin},    {0x00BA, 0x00BA, kLatin},
    {0x00C0, 0x00D6, kLatin},    {0x00D8, 0x00F6, kLatin},    {0x00F8, 0x02AF, kLatin},    {0x0370, 0x0373, kGreek},
    {0x0376, 0x037D, kGreek},    {0x037F, 0x037F, kGreek},    {0x0386, 0x0386, kGreek},    {0x0388, 0x03E1, kGreek},
    {0x03F0, 0x03FF, kGreek},    {0x0400, 0x0482, kCyrillic}, {0x048A, 0x052F, kCyrillic}, {0x1C80, 0x1C88, kCyrillic},
    {0x1D00, 0x1D25, kLatin},    {0x1D26, 0x1D2A, kGreek},    {0x1D2B, 0x1D2B, kCyrillic}, {0x1D2C, 0x1D5C, kLatin},
    {0x1E00, 0x1EFF, kLatin},    {0x1F00, 0x1FFF, kGreek},    {0x2C60, 0x2C7F, kLatin},    {0x2DE0, 0x2DFF, kCyrillic},
    {0xA640, 0xA66E, kCyrillic}, {0xA680, 0xA69D, kCyrillic}, {0xA722, 0xA7FF, kLatin},    {0xAB30, 0xAB5A, kLatin},
    {0xAB5C, 0xAB64, kLatin},    {0xFF21, 0xFF3A, kLatin},    {0xFF41, 0xFF5A, kLatin},
};

Script ScriptOf(char32_t code)
{
    for (const ScriptRange& r : kRanges) {
        // The code lies in a gap between rows: U+00D7 is past 0x00D6 but below 0x00D8, so it has
        // no script.
        if (code < r.first) return kNone;
        if (code <= r.last) return r.script;
    }
    return kNone;
}

}  // namespace

bool WordMixesLatinGreekCyrillic(const std::string& word, std::string* pScripts)
{
    // The scripts in the order the word first uses them, as the ICU build names them.
    static const char* const kNames[] = {"", "Latin", "Greek", "Cyrillic"};
    bool seen[4] = {};
    std::string names;
    int count = 0;
    size_t pos = 0;
    char32_t code;
    while (pos < word.size()) {
        // Malformed UTF-8 ends the check as not mixed, even when two scripts were already seen.
        if (!ReadUtf8(word, &pos, &code)) return false;
        Script script = ScriptOf(code);
        if (script == kNone || seen[script]) continue;
        seen[script] = true;
        if (count++) names += '+';
        names += kNames[script];
    }
    if (count < 2) return false;
    *pScripts = names;
    return true;
}

// The ICU build's CharacterTraitsOf matches these against ICU's short script names with strcmp, so
// spelling and case must be exact.
const char* const kScriptsWithoutSpaces[16] = {"Thai", "Laoo", "Khmr", "Mymr", "Hani", "Hira", "Kana", "Tibt",
                                               "Yiii", "Tale", "Talu", "Lana", "Tavt", "Bali", "Java", "Bugi"};

bool LooksLikeAsciiLabel(const std::string& unicode, std::string* pLookAlike)
{
    bool ascii = true;
    for (char c : unicode) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string skeleton;
    // Plain ASCII would only look like itself; an empty label also stops here, since ascii stays
    // true.
    if (ascii || !AsciiSkeleton(unicode, &skeleton)) return false;
    // A skeleton may be any printable ASCII, so one holding a capital, a dot or a slash is turned
    // down here.
    for (char c : skeleton) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    *pLookAlike = skeleton;
    return true;
}

bool DecodePunycode(const std::string& encoded, std::string* pUtf8)
{
    // RFC 3492, section 6.2, with its parameters for IDNA.
    const uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
    std::u32string output;
    // The last hyphen ends the literal ASCII part; earlier hyphens belong to that part. Without
    // one, the whole input is encoded deltas.
    size_t basicEnd = encoded.rfind('-');
    size_t in = 0;
    if (basicEnd != std::string::npos) {
        for (size_t j = 0; j < basicEnd; ++j) {
            unsigned char c = static_cast<unsigned char>(encoded[j]);
            if (c >= 0x80) return false;
            output.push_back(c);
        }
        in = basicEnd + 1;
    }
    uint32_t n = 0x80, bias = 72, i = 0;
    while (in < encoded.size()) {
        const uint32_t oldi = i;
        uint32_t w = 1;
        // Reads one delta as a variable-length number, least significant digit first; a digit
        // below the threshold t ends it. With "80a" at the start, 8 gives 34, 0 adds 26 * 35, and
        // a adds 0 and stops, so i is 944.
        for (uint32_t k = base;; k += base) {
            if (in >= encoded.size()) return false;
            const char c = encoded[in++];
            uint32_t digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<uint32_t>(c - '0' + 26);
            } else if (c >= 'a' && c <= 'z') {
                digit = static_cast<uint32_t>(c - 'a');
            } else if (c >= 'A' && c <= 'Z') {
                digit = static_cast<uint32_t>(c - 'A');
            } else {
                return false;
            }
            // Tested before the addition, since unsigned arithmetic would wrap silently into a
            // wrong character.
            if (digit > (UINT32_MAX - i) / w) return false;
            i += digit * w;
            const uint32_t t = k <= bias ? tmin : k >= bias + tmax ? tmax : k - bias;
            if (digit < t) break;
            if (w > UINT32_MAX / (base - t)) return false;
            w *= base - t;
            if (k > UINT32_MAX - base) return false;
        }
        // The bias adapts to the deltas seen so far.
        const uint32_t points = static_cast<uint32_t>(output.size()) + 1;
        // Only the first delta finds oldi at 0, because ++i below leaves i at 1 or more. For 944
        // with one point, delta becomes 1, then 2, and the new bias is 72 / 40 = 1.
        uint32_t delta = oldi == 0 ? (i - oldi) / damp : (i - oldi) / 2;
        delta += delta / points;
        uint32_t k = 0;
        while (delta > ((base - tmin) * tmax) / 2) {
            delta /= base - tmin;
            k += base;
        }
        bias = k + (base - tmin + 1) * delta / (delta + skew);
        if (i / points > 0x10FFFF - n) return false;
        // i counts code point steps and insertion positions together: the quotient raises n, the
        // remainder is the position. With 944 and one point, n becomes 0x80 + 944 = U+0430, placed
        // at 0.
        n += i / points;
        i %= points;
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF) || n < 0x80) return false;
        output.insert(output.begin() + i, static_cast<char32_t>(n));
        // The next delta counts on from just after the inserted character.
        ++i;
    }
    // Converted only at the end, since insertion positions count code points, not bytes.
    std::string utf8;
    for (char32_t c : output) AppendUtf8(&utf8, c);
    *pUtf8 = utf8;
    return true;
}
