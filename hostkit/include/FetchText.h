// FetchText.h: a text handed out through the caller-buffer protocol, asked
// for as the public header says: a call that reports TYPE_E_BUFFERTOOSMALL
// has written the size it needs (the terminating null included), and is
// asked again with a buffer of that size. Every host here fetches its texts
// this way; they differ only in the buffer they start with.
//
// A plain function template; any thread may call it with buffers of its own.
#ifndef RECIPLINE_HOSTKIT_FETCHTEXT_H
#define RECIPLINE_HOSTKIT_FETCHTEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recipline.h"

// How a fetch ended: hr is the last call's code; sizeMismatch says that the
// call returned S_OK but the size it wrote does not match its text (more
// than the buffer, or no terminating null where it says).
struct FetchResult {
    HRESULT hr = S_OK;
    bool sizeMismatch = false;
    bool Ok() const { return hr == S_OK && !sizeMismatch; }
};

// Asks call(buf, cb, pcch) for its text. The first call gets firstBuf,
// cbFirst bytes: none (nullptr, 0) asks for the size first; a buffer of the
// caller's lets most texts take one call. While the call reports a bigger
// size it is asked again with *pGrown grown to that size (firstBuf may be
// pGrown's own bytes, kept from call to call); the text is the same each
// time, so that happens at most three times. On an Ok result *ppText and
// *pcchText are the text (in firstBuf or *pGrown) and its length without the
// null. A first call that succeeds into no buffer, or writes no size,
// produced the empty text (Unquote reports its empty result so).
template <class Call>
FetchResult CallWithBuffer(const Call& call, char* firstBuf, int32_t cbFirst, std::vector<char>* pGrown,
                           const char** ppText, size_t* pcchText)
{
    char* buf = firstBuf;
    int32_t cb = cbFirst;
    int32_t cch = 0;
    HRESULT hr = call(buf, cb, &cch);
    bool grown = false;
    for (int attempt = 0; attempt < 3 && hr == TYPE_E_BUFFERTOOSMALL && cch > cb; ++attempt) {
        pGrown->resize(static_cast<size_t>(cch));
        buf = pGrown->data();
        cb = cch;
        cch = 0;
        grown = true;
        hr = call(buf, cb, &cch);
    }
    *ppText = "";
    *pcchText = 0;
    if (hr != S_OK) return {hr, false};
    if (!grown && (cb == 0 || cch == 0)) return {};
    if (cch < 1 || cch > cb || buf[cch - 1] != '\0') return {S_OK, true};
    *ppText = buf;
    *pcchText = static_cast<size_t>(cch) - 1;
    return {};
}

// The same, the text copied into *pText (empty unless the result is Ok).
template <class Call>
FetchResult FetchText(const Call& call, std::string* pText, char* firstBuf, int32_t cbFirst, std::vector<char>* pGrown)
{
    const char* psz = nullptr;
    size_t cch = 0;
    const FetchResult result = CallWithBuffer(call, firstBuf, cbFirst, pGrown, &psz, &cch);
    pText->assign(psz, cch);
    return result;
}

// The same, asking for the size first.
template <class Call>
FetchResult FetchText(const Call& call, std::string* pText)
{
    std::vector<char> grown;
    return FetchText(call, pText, nullptr, 0, &grown);
}

#endif
