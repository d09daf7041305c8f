// UnicodeFormsBuiltIn.cpp: the Unicode forms of the WebAssembly build, which
// has no ICU and no system services, and carries no IDNA or normalization
// tables. ASCII is handled in full; other text is left as it came:
//   - a domain converts to ASCII only when it is ASCII already;
//   - a punycode label is never shown in Unicode (it stays as written);
//   - NFC leaves text as it is, and case folding folds ASCII letters alone.
// So keys of non-ASCII spellings compare by their spelling here.
//
// Plain functions over no state; any thread may call them.
#include "UnicodeForms.h"

namespace {

bool IsAsciiText(const std::string& text)
{
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

std::string AsciiLower(const std::string& text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsPunycodeLabel(const std::string& label)
{
    return label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N') &&
           label[2] == '-' && label[3] == '-';
}

}  // namespace

bool DomainToAscii(const std::string& domain, std::string* pAscii)
{
    if (domain.empty() || !IsAsciiText(domain)) return false;
    *pAscii = AsciiLower(domain);
    return true;
}

bool LabelToUnicode(const std::string& label, std::string* pUnicode)
{
    if (!IsAsciiText(label) || IsPunycodeLabel(label)) return false;
    *pUnicode = AsciiLower(label);
    return true;
}

std::string NfcText(const std::string& text)
{
    return text;
}

std::string FoldedText(const std::string& text)
{
    return AsciiLower(text);
}
