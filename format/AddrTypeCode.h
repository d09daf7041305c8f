// AddrTypeCode.h: the address-type words the library knows, and the code
// that selects each one's quoting rule.
#ifndef RECIPLINE_FORMAT_ADDRTYPECODE_H
#define RECIPLINE_FORMAT_ADDRTYPECODE_H

#include <cstdint>

// The code of an address-type word, compared whole and without regard to
// case in the process code page: 1 "SMTP" to 19 "NGW". Null, empty and
// unknown words give 0.
int32_t AddrTypeCode(const char* pszType);

#endif
