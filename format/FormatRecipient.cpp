// FormatRecipient.cpp: display name, address type and address of one
// recipient into one of the three styles, quoting each part by the rules of
// its address type.
#include "FormatRecipient.h"

#include <cstring>
#include <new>

#include "AddrTypeCode.h"
#include "QuoteRules.h"
#include "TextCompare.h"

namespace {

// A name written as 'address' (quoted in apostrophes, as some clients
// store it) repeats the address just as the bare address does.
bool NameRepeatsAddress(const char* pszName, const char* pszAddress)
{
    const size_t cchName = std::strlen(pszName);
    const size_t cchAddress = std::strlen(pszAddress);
    if (cchName == cchAddress) return EqualNoCase(pszName, pszAddress);
    return cchName == cchAddress + 2 && pszName[0] == '\'' && pszName[cchName - 1] == '\'' &&
           EqualNoCaseN(pszName + 1, pszAddress, cchAddress);
}

void AppendQuotedName(std::string& out, const char* pszName)
{
    std::string name(pszName);
    QuoteDisplayName(name);
    out += name;
}

void AppendQuotedAddress(std::string& out, int32_t nCode, const char* pszAddress)
{
    std::string address(pszAddress);
    QuoteAddress(nCode, address);
    out += address;
}

}  // namespace

HRESULT FormatRecipientText(const CRecip& recip, int32_t nStyle, int32_t nFlags, std::string& strText)
{
    strText.clear();
    if (nStyle < FMT_STYLE_ADDRESS_FIRST || nStyle > FMT_STYLE_NAME_ONLY) return E_INVALIDARG;

    const char* pszName = recip.FindString(PR_DISPLAY_NAME);
    const char* pszType = recip.FindString(PR_ADDRTYPE);
    const char* pszAddress = nullptr;
    bool bPrefix = (nFlags & FMT_NO_TYPE_PREFIX) == 0;

    if ((nFlags & FMT_EX_NAME_ONLY) && pszType && pszName && std::strcmp(pszType, "EX") == 0) {
        // Exchange addresses mean nothing to the reader; the name stands alone.
        pszType = nullptr;
    } else {
        pszAddress = recip.FindString(PR_EMAIL_ADDRESS);
        // Internet and GroupWise addresses are recognised by their form.
        if (pszType && (EqualNoCase(pszType, "SMTP") || EqualNoCase(pszType, "NGW"))) bPrefix = false;
        if ((nFlags & FMT_DROP_DUP_NAME) && pszAddress && pszName && NameRepeatsAddress(pszName, pszAddress))
            pszName = nullptr;
    }
    const int32_t nCode = pszType ? AddrTypeCode(pszType) : 0;

    auto appendTypePrefix = [&] {
        if (pszType && bPrefix) {
            strText += pszType;
            strText += ':';
        }
    };

    switch (nStyle) {
    case FMT_STYLE_ADDRESS_FIRST:
        if (pszAddress) {
            AppendQuotedAddress(strText, nCode, pszAddress);
            if (pszName) {
                // The parentheses go inside the quotes when the name needs them.
                std::string comment = " (";
                comment += pszName;
                comment += ')';
                QuoteDisplayName(comment);
                strText += comment;
            }
        } else if (pszName) {
            AppendQuotedName(strText, pszName);
        } else {
            return E_UNEXPECTED;
        }
        break;
    case FMT_STYLE_NAME_ANGLE:
        if (pszName) {
            AppendQuotedName(strText, pszName);
            if (pszAddress) {
                strText += " <";
                appendTypePrefix();
                AppendQuotedAddress(strText, nCode, pszAddress);
                strText += '>';
            }
        } else if (pszAddress) {
            appendTypePrefix();
            AppendQuotedAddress(strText, nCode, pszAddress);
        } else {
            return E_UNEXPECTED;
        }
        break;
    default:
        if (pszName) {
            AppendQuotedName(strText, pszName);
        } else if (pszAddress) {
            AppendQuotedAddress(strText, nCode, pszAddress);
        } else {
            return E_UNEXPECTED;
        }
        break;
    }
    return S_OK;
}

HRESULT FormatRecipient(const CRecip& recip, int32_t nStyle, int32_t nFlags, char** ppszText)
{
    if (!ppszText) return E_INVALIDARG;
    *ppszText = nullptr;
    try {
        std::string text;
        const HRESULT hr = FormatRecipientText(recip, nStyle, nFlags, text);
        if (hr != S_OK) return hr;
        char* psz = new char[text.size() + 1];
        std::memcpy(psz, text.c_str(), text.size() + 1);
        *ppszText = psz;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
