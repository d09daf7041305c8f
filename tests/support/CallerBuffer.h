// CallerBuffer.h: a text handed out through the caller-buffer protocol,
// asked for as a host does: the size first, then the text. The one helper
// of the tests; tests/interface/BufferProtocolTest.cpp checks the protocol
// itself.
#ifndef RECIPLINE_TESTS_CALLERBUFFER_H
#define RECIPLINE_TESTS_CALLERBUFFER_H

#include <string>

#include "FetchText.h"
#include "recipline.h"

// call(buf, cb, pcch) is one of Quote, Unquote or Format with its other
// arguments bound. Returns the call's result (E_UNEXPECTED for a size that
// does not match the text); *pText is the text on S_OK and empty otherwise
// (also when the first call did not ask for a buffer, as for Unquote's empty
// result). The fetch is the host kit's (FetchText.h), size first.
template <typename Call>
HRESULT ReadViaBuffer(const Call& call, std::string* pText)
{
    const FetchResult result = FetchText(call, pText);
    return result.sizeMismatch ? E_UNEXPECTED : result.hr;
}

#endif
