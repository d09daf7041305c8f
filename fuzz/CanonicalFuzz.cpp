// Canonical: the keys of addresses and their Unicode display over any text.
// First byte: the address type (bits 0-1: none, SMTP, EX, X400) and whether
// the local part keeps its case (bit 2); the rest is the address. The key
// is the same twice, valid UTF-8 for valid UTF-8, blind to ASCII case
// where case is folded, and for ASCII the keys of the parts joined (the
// short way against the full one); an address shown with its punycode
// labels in Unicode (--idn) keys as the address does.
#include <optional>
#include <string>

#include "CanonicalAddress.h"
#include "FuzzSupport.h"
#include "IdnDisplay.h"
#include "Utf8.h"

using namespace fuzz;

namespace {

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool IsAscii(const std::string& text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("canonical");
    if (size == 0) return 0;
    const char* const kTypes[] = {nullptr, "SMTP", "EX", "X400"};
    const char* pszType = kTypes[data[0] & 3];
    const std::optional<std::string> type = pszType ? std::optional<std::string>(pszType) : std::nullopt;
    CanonicalOptions options;
    options.caseSensitiveLocalPart = (data[0] & 4) != 0;
    const std::string address(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string where = " for \"" + Printable(address) + "\"";

    const std::string key = CanonicalAddress(address, type, options);
    FUZZ_CHECK(CanonicalAddress(address, type, options) == key, "a second key differs" + where);
    FUZZ_CHECK(!IsValidUtf8(address) || IsValidUtf8(key), "the key is not UTF-8" + where);
    const bool mail = IsInternetMailType(type);
    if ((mail && !options.caseSensitiveLocalPart) || (type && *type == "EX")) {
        FUZZ_CHECK(CanonicalAddress(LowerAscii(address), type, options) == key, "ASCII case changes the key" + where);
    }
    if (mail && IsAscii(address)) {
        const AddressParts parts = SplitAddress(address);
        std::string full = CanonicalLocalPart(parts.localPart, options);
        if (parts.domain) full += "@" + CanonicalDomain(*parts.domain);
        FUZZ_CHECK(full == key, "the ASCII short way gives \"" + Printable(key) + "\", the parts \"" + Printable(full) +
                                    "\"" + where);
    }
    if (mail && address.find(':') == std::string::npos) {
        const std::string shown = AddressWithUnicodeLabels(address);
        FUZZ_CHECK(CanonicalAddress(shown, type, options) == key,
                   "shown as \"" + Printable(shown) + "\" it keys otherwise" + where);
    }
    return 0;
}
