// Recipient.h: one recipient as every host here holds it, a plain value
// (what GetProp hands out, copied), with no object of the library's.
#ifndef RECIPLINE_HOSTKIT_RECIPIENT_H
#define RECIPLINE_HOSTKIT_RECIPIENT_H

#include <optional>
#include <string>

// One recipient's three properties; an absent optional is a property that
// is not set, which is not the same as one set to the empty string.
struct Recipient {
    std::optional<std::string> displayName;
    std::optional<std::string> addressType;
    std::optional<std::string> address;
    bool operator==(const Recipient& o) const
    {
        return displayName == o.displayName && addressType == o.addressType && address == o.address;
    }
    bool operator!=(const Recipient& o) const { return !(*this == o); }
};

#endif
