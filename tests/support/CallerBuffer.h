// CallerBuffer.h: a text handed out through the caller-buffer protocol,
// asked for as a host does: the size first, then the text. The one helper
// of the tests; tests/interface/BufferProtocolTest.cpp checks the protocol
// itself.
#ifndef RECIPLINE_TESTS_CALLERBUFFER_H
#define RECIPLINE_TESTS_CALLERBUFFER_H

#include <cstdint>
#include <string>
#include <vector>

#include "recipline.h"

// call(buf, cb, pcch) is one of Quote, Unquote or Format with its other
// arguments bound. Returns the call's result; *pText is the text on S_OK
// and empty otherwise (also when the first call did not ask for a buffer,
// as for Unquote's empty result).
template <typename Call>
HRESULT ReadViaBuffer(const Call& call, std::string* pText)
{
    int32_t cch = 0;
    HRESULT hr = call(nullptr, 0, &cch);
    pText->clear();
    if (hr != TYPE_E_BUFFERTOOSMALL) return hr;
    std::vector<char> buf(static_cast<size_t>(cch));
    hr = call(buf.data(), cch, &cch);
    if (hr == S_OK) pText->assign(buf.data(), static_cast<size_t>(cch - 1));
    return hr;
}

#endif
