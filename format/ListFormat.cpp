// ListFormat.cpp: joining formatted recipients into one line.
#include "ListFormat.h"

#include <cstring>
#include <new>

#include "FormatRecipient.h"
#include "TracePoints.h"

HRESULT FormatRecipientLine(const CRecipList& list, int32_t nStyle, int32_t nFlags, size_t cbMax, std::string& strLine)
{
    strLine.clear();
    const int32_t nEffective = nStyle != 0 ? nStyle : list.Style();
    const char* pszSeparator = nEffective == FMT_STYLE_ADDRESS_FIRST ? "\n" : ", ";
    std::string recipient;
    for (const CRecip* recip : list.Recipients()) {
        const HRESULT hr = FormatRecipientText(*recip, nEffective, nFlags, recipient);
        if (hr != S_OK) {
            strLine.clear();
            return hr;
        }
        // The test is on the text, not the position: a first recipient
        // whose text is empty leaves no separator behind.
        const size_t cchBefore = strLine.size();
        const size_t cchSeparator = cchBefore != 0 ? std::strlen(pszSeparator) : 0;
        // The subtraction cannot wrap: strLine starts empty and grows only after this test has
        // passed, so its size stays within cbMax. With cbMax 10 and 3 bytes held, 7 are left: the
        // two-byte separator and a 5-byte recipient just fit, while a 6-byte recipient ends the
        // call.
        if (cbMax - cchBefore < cchSeparator + recipient.size()) {
            strLine.clear();
            // Clearing alone may keep the capacity, and a line refused here can have grown close
            // to cbMax.
            strLine.shrink_to_fit();
            return E_FAIL;
        }
        if (cchBefore != 0) strLine += pszSeparator;
        strLine += recipient;
    }
    return S_OK;
}

HRESULT FormatRecipientList(const CRecipList& list, int32_t nStyle, char** ppszText, uint32_t* pcbSize, int32_t nFlags)
{
    if (!ppszText) return E_INVALIDARG;
    *ppszText = nullptr;
    try {
        std::string line;
        const HRESULT hr = FormatRecipientLine(list, nStyle, nFlags, kMaxFormattedLine, line);
        if (hr != S_OK) return hr;
        char* psz = new char[line.size() + 1];
        std::memcpy(psz, line.c_str(), line.size() + 1);
        *ppszText = psz;
        // The cast loses nothing: the limit 0x7FFFFFFE plus the terminator is 0x7FFFFFFF.
        if (pcbSize) *pcbSize = static_cast<uint32_t>(line.size() + 1);
        // Tracing comes last, when the caller's results are already set.
        if (g_bTraceEnabled) TraceFormattedList(psz);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
