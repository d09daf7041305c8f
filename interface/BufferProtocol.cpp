/*
 * Answers a host's size query and its real call through one comparison.
 */
#include "BufferProtocol.h"

#include <cstdint>
#include <cstring>

HRESULT CopyToCallerBuffer(const char* text, size_t len, char* buf, int32_t cb, int32_t* pcch)
{
    if (len > kMaxCallerText) return E_FAIL;
    const int32_t cch = static_cast<int32_t>(len) + 1;
    // Strict, to leave room for the terminator: len 5 needs cb 6.
    if (static_cast<int64_t>(len) < cb) {
        std::memcpy(buf, text, len);
        buf[len] = '\0';
        *pcch = cch;
        return S_OK;
    }
    *pcch = cch;
    return TYPE_E_BUFFERTOOSMALL;
}
