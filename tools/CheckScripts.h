// CheckScripts.h: the Unicode knowledge `recipline check` needs about
// scripts, from the platform: whether one word mixes scripts the way
// look-alike names do, and the Unicode form of a punycode (xn--) label.
// CheckScriptsIcu.cpp (Linux: ICU's spoof checker and IDNA) and
// CheckScriptsWin32.cpp (Windows: the letters of Latin, Greek and Cyrillic
// alone, and the command's own punycode decoder) implement it; the build
// takes one. Any thread may call these functions.
#ifndef RECIPLINE_TOOLS_CHECKSCRIPTS_H
#define RECIPLINE_TOOLS_CHECKSCRIPTS_H

#include <string>

// True when the word (UTF-8, no separators) holds letters of scripts that
// no one writing system uses together; *pScripts names them, joined by +
// ("Latin+Cyrillic"). Text that is not UTF-8 is never flagged here.
bool WordMixesScripts(const std::string& word, std::string* pScripts);

// The Unicode form (UTF-8) of one domain label that begins with xn--;
// false when it is not valid punycode.
bool PunycodeLabelToUnicode(const std::string& label, std::string* pUnicode);

// True when a label's Unicode form, not ASCII itself, looks like an ASCII
// label (Cyrillic аррӏе for apple); *pLookAlike is that ASCII text. Linux
// only (ICU's confusable skeleton); the Windows build has no such data and
// says false.
bool LooksLikeAsciiLabel(const std::string& unicode, std::string* pLookAlike);

// What does the checking, for --version: "ICU 72.1" or "the command's own tables".
std::string ScriptDataName();

// The smaller check both builds have: a word holding letters of two of
// Latin, Greek and Cyrillic (the look-alikes of Latin letters).
bool WordMixesLatinGreekCyrillic(const std::string& word, std::string* pScripts);

// RFC 3492 decoding of the part after xn-- into UTF-8; false on a fault.
bool DecodePunycode(const std::string& encoded, std::string* pUtf8);

#endif
