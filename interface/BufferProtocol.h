// BufferProtocol.h: hands a text to the host through its own buffer.
#ifndef RECIPLINE_INTERFACE_BUFFERPROTOCOL_H
#define RECIPLINE_INTERFACE_BUFFERPROTOCOL_H

#include <cstddef>
#include <cstdint>

#include "recipline.h"

// True when the caller's buffer arguments are unusable: pcch null, or a
// non-zero size with no buffer.
inline bool BadBufferArgs(const char* buf, int32_t cb, const int32_t* pcch)
{
    return !pcch || (cb != 0 && !buf);
}

// The longest text a caller buffer takes: its length plus one must fit the
// signed 32-bit count.
constexpr size_t kMaxCallerText = INT32_MAX - 1;

// Copies text and terminator when they fit in cb bytes; *pcch is always the
// length plus one. A text longer than a 32-bit count can report is refused
// with E_FAIL rather than reporting a wrapped size.
HRESULT CopyToCallerBuffer(const char* text, size_t len, char* buf, int32_t cb, int32_t* pcch);

#endif
