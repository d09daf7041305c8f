// RecipHelpers.h: small helpers over the public interfaces, for tests.
#ifndef RECIPLINE_TESTS_RECIPHELPERS_H
#define RECIPLINE_TESTS_RECIPHELPERS_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "HostLibrary.h"
#include "recipline.h"

// One recipient as the host sees it is the host kit's Recipient; nullopt is
// a property that is not set.

inline std::optional<std::string> ReadProp(IRecip* recip, uint32_t ulTag)
{
    char* psz = nullptr;
    if (recip->GetProp(ulTag, &psz) != S_OK || !psz) return std::nullopt;
    std::string value(psz);
    recip->FreeBuffer(psz);
    return value;
}

inline Recipient ReadRecipient(IRecip* recip)
{
    return {ReadProp(recip, PR_DISPLAY_NAME), ReadProp(recip, PR_ADDRTYPE), ReadProp(recip, PR_EMAIL_ADDRESS)};
}

// Every recipient of a list, read through GetAt.
inline std::vector<Recipient> ReadList(IRecipList* list)
{
    std::vector<Recipient> out;
    int32_t n = 0;
    list->GetCount(&n);
    for (int32_t i = 0; i < n; ++i) {
        IRecip* recip = nullptr;
        if (list->GetAt(i, &recip) != S_OK || !recip) continue;
        out.push_back(ReadRecipient(recip));
        recip->Release();
    }
    return out;
}

inline std::ostream& operator<<(std::ostream& os, const Recipient& r)
{
    auto show = [&](const std::optional<std::string>& s) { os << (s ? "\"" + *s + "\"" : std::string("-")); };
    os << "{";
    show(r.displayName);
    os << ", ";
    show(r.addressType);
    os << ", ";
    show(r.address);
    return os << "}";
}

#endif
