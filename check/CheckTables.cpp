// CheckTables.cpp: lookups in the compiled-in Unicode data.
#include "CheckTables.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <vector>

#include "Utf8.h"

namespace {

struct CharacterRange {
    char32_t first, last;
    uint8_t flags;        // 1 invisible, 2 virama, 4 to 16 the joining type, 32 written without spaces
    uint8_t script;       // ICU's script code
    uint16_t extensions;  // where its Script_Extensions begin in kExtensionSets; 0xFFFF: the script alone
};

struct SkeletonEntry {
    char32_t code;
    const char* pszSkeleton;
};

#include "CheckTables.inc"

}  // namespace

namespace {

const CharacterRange* RangeOf(char32_t code)
{
    auto it = std::upper_bound(std::begin(kCharacterRanges), std::end(kCharacterRanges), code,
                               [](char32_t c, const CharacterRange& r) { return c < r.first; });
    if (it == std::begin(kCharacterRanges) || code > std::prev(it)->last) return nullptr;
    return &*std::prev(it);
}

// ICU's script codes that the restriction levels of UTS #39 name.
enum : unsigned {
    kCommon = 0,
    kInherited = 1,
    kBopomofo = 5,
    kCherokee = 6,
    kCyrillic = 8,
    kGreek = 14,
    kHan = 17,
    kHangul = 18,
    kHiragana = 20,
    kKatakana = 22,
    kLatin = 25,
    kUnknown = 103,
    kJapanese = 105,
    kKorean = 119,
    kHanWithBopomofo = 172,
};

using ScriptSet = std::bitset<256>;

// UTS #39 section 5.1: the character's Script_Extensions with the writing
// systems that use them (Han is Japanese, Korean and Han with Bopomofo),
// every script for Common and Inherited.
ScriptSet AugmentedScripts(char32_t code)
{
    ScriptSet set;
    const CharacterRange* pRange = RangeOf(code);
    if (!pRange) {
        set.set(kUnknown);
    } else if (pRange->extensions == 0xFFFF) {
        set.set(pRange->script);
    } else {
        const uint8_t* pSet = kExtensionSets + pRange->extensions;
        for (unsigned i = 1; i <= pSet[0]; ++i) set.set(pSet[i]);
    }
    if (set[kHan]) set.set(kHanWithBopomofo).set(kJapanese).set(kKorean);
    if (set[kHiragana] || set[kKatakana]) set.set(kJapanese);
    if (set[kHangul]) set.set(kKorean);
    if (set[kBopomofo]) set.set(kHanWithBopomofo);
    if (set[kCommon] || set[kInherited]) set.set();
    return set;
}

}  // namespace

bool TableWordMixesScripts(const std::string& word, std::string* pScripts)
{
    std::vector<char32_t> chars;
    size_t pos = 0;
    char32_t code;
    bool ascii = true;
    while (pos < word.size()) {
        if (!ReadUtf8(word, &pos, &code)) return false;
        chars.push_back(code);
        ascii = ascii && code < 0x80;
    }
    if (chars.empty() || ascii) return false;
    // UTS #39 section 5.2: one resolved script is single-script; without
    // Latin, a writing system of Han is highly restrictive; else it mixes.
    ScriptSet resolved, withoutLatin;
    resolved.set();
    withoutLatin.set();
    for (char32_t c : chars) {
        const ScriptSet augmented = AugmentedScripts(c);
        resolved &= augmented;
        if (!augmented[kLatin]) withoutLatin &= augmented;
    }
    if (resolved.any() || withoutLatin[kHanWithBopomofo] || withoutLatin[kJapanese] || withoutLatin[kKorean]) {
        return false;
    }
    // The scripts of the letters, in the order the word first uses them.
    std::vector<unsigned> seen;
    std::string names;
    for (char32_t c : chars) {
        const CharacterRange* pRange = RangeOf(c);
        const unsigned script = pRange ? unsigned(pRange->script) : unsigned(kUnknown);
        if (script == kCommon || script == kInherited || std::find(seen.begin(), seen.end(), script) != seen.end())
            continue;
        seen.push_back(script);
        if (!names.empty()) names += '+';
        names += kScriptNames[script];
    }
    *pScripts = names;
    return true;
}

const char* CheckTablesIcuVersion()
{
    return kCheckTablesIcuVersion;
}

CharacterTraits TableCharacterTraits(char32_t code)
{
    CharacterTraits traits;
    const CharacterRange* pRange = RangeOf(code);
    if (!pRange) return traits;
    const uint8_t flags = pRange->flags;
    traits.invisible = (flags & 1) != 0;
    traits.virama = (flags & 2) != 0;
    traits.joining = static_cast<JoiningType>((flags >> 2) & 7);
    traits.withoutSpaces = (flags & 32) != 0;
    return traits;
}

const char* TableAsciiSkeleton(char32_t code)
{
    auto it = std::lower_bound(std::begin(kAsciiSkeletons), std::end(kAsciiSkeletons), code,
                               [](const SkeletonEntry& s, char32_t c) { return s.code < c; });
    return it != std::end(kAsciiSkeletons) && it->code == code ? it->pszSkeleton : nullptr;
}
