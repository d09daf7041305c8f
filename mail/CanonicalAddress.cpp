// CanonicalAddress.cpp: the keys of addresses and the parts of a mail
// address. ASCII text, what nearly all mail holds, takes a short way: its
// key is its letters in lower case, which is what the full way (IDNA,
// folding, NFC) gives for it (tests/mail hold them side by side).
#include "CanonicalAddress.h"

#include "UnicodeForms.h"

namespace {

bool IsAscii(const std::string& text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Only text is raised to upper case, so pszWord must be given in capitals: "smtp" matches "SMTP".
bool SameWordIgnoringCase(const std::string& text, const char* pszWord)
{
    size_t i = 0;
    for (; pszWord[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != pszWord[i]) return false;
    }
    // A longer text fails here: "SMTPX" leaves i at 4 of 5.
    return i == text.size();
}

}  // namespace

// Splits at the last @ outside quotes: "a@b"@c.d, quotes included, splits at index 5, not 2.
// Without such an @, or with a quote left open before it, everything is local part and domain
// stays unset; "a@" gives a domain that is set but empty.
AddressParts SplitAddress(const std::string& address)
{
    size_t at = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        if (quoted && c == '\\') {
            // Steps over the escaped character, so that \" does not end the quoted part.
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '@' && !quoted) {
            at = i;
        }
    }
    AddressParts parts;
    if (at == std::string::npos) {
        parts.localPart = address;
    } else {
        parts.localPart = address.substr(0, at);
        parts.domain = address.substr(at + 1);
    }
    return parts;
}

bool IsInternetMailType(const std::optional<std::string>& addressType)
{
    return !addressType || SameWordIgnoringCase(*addressType, "SMTP");
}

std::string CanonicalDomain(const std::string& domain)
{
    // An empty domain also returns here, so front() below has a character to read.
    if (IsAscii(domain)) return LowerAscii(domain);
    std::string ascii;
    // A bracketed literal skips IDNA; it and a name that DomainToAscii refuses get NFC and ASCII
    // lower case instead.
    if (domain.front() != '[' && DomainToAscii(domain, &ascii)) return LowerAscii(ascii);
    return LowerAscii(NfcText(domain));
}

std::string CanonicalLocalPart(const std::string& localPart, const CanonicalOptions& options)
{
    if (IsAscii(localPart)) return options.caseSensitiveLocalPart ? localPart : LowerAscii(localPart);
    return options.caseSensitiveLocalPart ? NfcText(localPart) : FoldedText(localPart);
}

std::string CanonicalAddress(const std::string& address, const std::optional<std::string>& addressType,
                             const CanonicalOptions& options)
{
    if (IsInternetMailType(addressType)) {
        const AddressParts parts = SplitAddress(address);
        std::string key = CanonicalLocalPart(parts.localPart, options);
        if (parts.domain) key += "@" + CanonicalDomain(*parts.domain);
        return key;
    }
    // An unset type has already returned as Internet mail, so addressType holds a value here.
    if (SameWordIgnoringCase(*addressType, "EX")) return IsAscii(address) ? LowerAscii(address) : FoldedText(address);
    // Other types keep their case, so keys differing only in case stay distinct.
    return IsAscii(address) ? address : NfcText(address);
}
