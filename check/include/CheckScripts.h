// CheckScripts.h: the Unicode knowledge `recipline check` needs, from the
// platform: what a character is (invisible, a virama, how it joins, whether
// its script parts words with spaces), whether one word mixes scripts the
// way look-alike names do, what a text looks like (its confusable
// skeleton), and the Unicode form of a punycode (xn--) label.
// CheckScriptsIcu.cpp (Linux: ICU's properties, spoof checker and IDNA) and
// CheckScriptsWin32.cpp (Windows: the same data from ICU compiled in,
// CheckTables.h, and the command's own punycode decoder) implement it; the
// build takes one. Any thread may call these functions.
#ifndef RECIPLINE_CHECK_CHECKSCRIPTS_H
#define RECIPLINE_CHECK_CHECKSCRIPTS_H

#include <string>

// Joining_Type, numbered as ICU numbers it.
enum class JoiningType { None, Causing, Dual, Left, Right, Transparent };

struct CharacterTraits {
    bool invisible = false;  // Default_Ignorable_Code_Point or Bidi_Control
    bool virama = false;     // canonical combining class 9
    JoiningType joining = JoiningType::None;
    bool withoutSpaces = false;  // of a script written without spaces between words
};

CharacterTraits CharacterTraitsOf(char32_t code);

// The ISO 15924 codes of the scripts written without spaces between words.
extern const char* const kScriptsWithoutSpaces[16];

// The confusable skeleton (UTS #39) of the text's compatibility form (NFKC)
// when it is printable ASCII: "paypai" for Cyrillic раураӏ, "@" for the
// fullwidth at. False when it is not, or the text is not UTF-8.
bool AsciiSkeleton(const std::string& text, std::string* pSkeleton);

// True when the word (UTF-8, no separators) holds letters of scripts that
// no one writing system uses together; *pScripts names them, joined by +
// ("Latin+Cyrillic"). Text that is not UTF-8 is never flagged here.
bool WordMixesScripts(const std::string& word, std::string* pScripts);

// The Unicode form (UTF-8) of one domain label that begins with xn--;
// false when it is not valid punycode.
bool PunycodeLabelToUnicode(const std::string& label, std::string* pUnicode);

// True when a label's Unicode form, not ASCII itself, looks like an ASCII
// label (Cyrillic аррӏе for apple): its skeleton is ASCII letters, digits
// and hyphens, *pLookAlike.
bool LooksLikeAsciiLabel(const std::string& unicode, std::string* pLookAlike);

// What does the checking, for --version: "ICU 72.1" or "the command's own tables".
std::string ScriptDataName();

// The smaller check both builds have, which the ICU build falls back on
// when its spoof checker cannot be made: a word holding letters of two of
// Latin, Greek and Cyrillic (the look-alikes of Latin letters).
bool WordMixesLatinGreekCyrillic(const std::string& word, std::string* pScripts);

// RFC 3492 decoding of the part after xn-- into UTF-8; false on a fault.
bool DecodePunycode(const std::string& encoded, std::string* pUtf8);

#endif
