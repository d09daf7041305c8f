// AddrTypeCode.cpp: the table of address-type words. The position of a
// word is its code, which the quoting rules and the scanners share; insert
// nothing in the middle.
#include "AddrTypeCode.h"

#include "TextCompare.h"

namespace {

const char* const kAddrTypeWords[] = {
    "SMTP", "CCMAIL", "EX",    "MS",   "X400",  "LNOTES", "3COM", "ATT",   "MCI", "MHS",
    "MSA",  "MSN",    "SNADS", "X500", "PROFS", "TELEX",  "FAX",  "MSFAX", "NGW",
};
static_assert(sizeof(kAddrTypeWords) / sizeof(kAddrTypeWords[0]) == 19, "codes 1 to 19");

}  // namespace

int32_t AddrTypeCode(const char* pszType)
{
    if (!pszType || !*pszType) return 0;
    for (int32_t i = 0; i < 19; ++i) {
        if (EqualNoCase(pszType, kAddrTypeWords[i])) return i + 1;
    }
    return 0;
}
