// UnicodeForms.h: the Unicode services the canonical addresses need, from
// the platform: IDNA (UTS #46) for domain names, normalization to NFC, and
// case folding. UnicodeFormsIcu.cpp (Linux: ICU's UTS #46 and normalizer)
// and UnicodeFormsWin32.cpp (Windows: IdnToAscii, IdnToUnicode and
// NormalizeString of normaliz.dll, LCMapStringEx of kernel32.dll)
// implement it; the build takes one.
//
// Texts are UTF-8. The two builds agree on what mail holds, but for:
//   - case: ICU folds (simple case folding), Windows lower-cases (the
//     invariant locale), so final sigma and the long s fold on Linux alone;
//   - IDNA: Windows follows its own IDNA tables, whichever its version
//     has (Wine's are those of IDNA2003: ß becomes ss there, and stays on
//     Linux, which maps nontransitionally as browsers do).
//
// Plain functions; any thread may call them. ICU's IDNA object is made
// once, on first use (a function-local static, so safely from any thread),
// and ICU lets any number of threads use it at once. They throw nothing
// but std::bad_alloc.
#ifndef RECIPLINE_MAIL_UNICODEFORMS_H
#define RECIPLINE_MAIL_UNICODEFORMS_H

#include <string>

// UTS #46 ToASCII of a whole domain name (nontransitional, no STD3 rules,
// checking bidi and joiners): true and *pAscii when IDNA accepts it, false
// when it refuses it or it is not UTF-8.
bool DomainToAscii(const std::string& domain, std::string* pAscii);

// UTS #46 ToUnicode of one ASCII label (xn--bcher-kva, in any case, gives
// bücher; an ASCII label that is not punycode gives itself in lower
// case): true and *pUnicode when IDNA accepts the
// label and its punycode is what an encoder writes for that Unicode form;
// false when IDNA refuses it or the label is not ASCII.
bool LabelToUnicode(const std::string& label, std::string* pUnicode);

// The text in Unicode NFC; text that is not UTF-8 comes back as it is.
std::string NfcText(const std::string& text);

// The text case-folded (above), in NFC; text that is not UTF-8 comes back
// with its ASCII letters in lower case alone.
std::string FoldedText(const std::string& text);

#endif
