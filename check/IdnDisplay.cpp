// IdnDisplay.cpp: punycode labels shown in Unicode where `check` lets
// them pass.
#include "IdnDisplay.h"

#include "CanonicalAddress.h"
#include "Check.h"
#include "UnicodeForms.h"

namespace {

// xn-- and letters, digits and hyphens: what a punycode label is made of.
bool IsPunycodeLabel(const std::string& label)
{
    if (label.size() <= 4 || (label[0] != 'x' && label[0] != 'X') || (label[1] != 'n' && label[1] != 'N') ||
        label[2] != '-' || label[3] != '-') {
        return false;
    }
    for (char c : label) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// The domain's labels, each punycode one shown in Unicode where it passes.
std::string ShownDomain(const std::string& domain)
{
    std::string shown;
    size_t pos = 0;
    while (true) {
        size_t dot = domain.find('.', pos);
        const std::string label = domain.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        std::string unicode;
        shown += ShownLabelInUnicode(label, &unicode) ? unicode : label;
        if (dot == std::string::npos) break;
        shown += '.';
        pos = dot + 1;
    }
    return shown;
}

// One address: the domain after its last @ outside quotes, shown only
// when it keys as it came (CanonicalAddress.h), which a domain IDNA refuses
// whole (an empty label, a label too long, a blank) does not.
std::string ShownAddress(const std::string& address)
{
    const AddressParts parts = SplitAddress(address);
    if (!parts.domain) return address;
    const std::string shown = ShownDomain(*parts.domain);
    if (shown == *parts.domain || CanonicalDomain(shown) != CanonicalDomain(*parts.domain)) return address;
    return parts.localPart + "@" + shown;
}

}  // namespace

bool ShownLabelInUnicode(const std::string& label, std::string* pUnicode)
{
    std::string unicode, detail;
    if (!IsPunycodeLabel(label) || !LabelToUnicode(label, &unicode)) return false;
    if (PunycodeLabelFinding(unicode, &detail) || HoldsInvisible(unicode)) return false;
    *pUnicode = unicode;
    return true;
}

std::string AddressWithUnicodeLabels(const std::string& address)
{
    std::string lower = address;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower.find("xn--") == std::string::npos) return address;
    // A group ("team: a@x, b@y;", as the library keeps it): each member.
    const size_t colon = address.find(':');
    const size_t at = address.find('@');
    if (colon != std::string::npos && (at == std::string::npos || colon < at) && address.back() == ';') {
        std::string shown = address.substr(0, colon + 1);
        size_t pos = colon + 1;
        while (pos < address.size()) {
            size_t end = address.find_first_of(",;", pos);
            if (end == std::string::npos) end = address.size();
            shown += ShownAddress(address.substr(pos, end - pos));
            if (end < address.size()) shown += address[end];
            pos = end + 1;
        }
        return shown;
    }
    return ShownAddress(address);
}
