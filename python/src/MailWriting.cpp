// MailWriting.cpp: address keys, header fields written, check.
#include "MailWriting.h"

#include "AddressField.h"
#include "CanonicalAddress.h"
#include "Charset.h"
#include "CharsetEncoder.h"
#include "Check.h"
#include "EncodedWords.h"
#include "LinkedLibrary.h"
#include "MailFields.h"
#include "MailRecipients.h"

namespace {

// The library tells of each token it cannot read by a PARSE ERROR line on
// standard output, which the module does not read (it runs with the
// library's diagnostics off), and keeps the token's text in the display
// name in parentheses. The check rules take those texts to tell an extra
// address from one in a name; here they are read back from the names: a
// parenthesised part of a name that holds no blank (a token the scanner
// gives for an address holds none), stands in the line as it is, and not in
// parentheses there (so it was no comment). Several such tokens in a row
// share one pair of parentheses, as they do in the command's output, where
// no one line's text is that pair's.
std::vector<std::string> SyntaxErrorTexts(const std::vector<Recipient>& recipients, const std::string& line)
{
    std::vector<std::string> texts;
    for (const Recipient& r : recipients) {
        if (!r.displayName) continue;
        const std::string& name = *r.displayName;
        for (size_t open = name.find('('); open != std::string::npos; open = name.find('(', open + 1)) {
            const size_t close = name.find(')', open + 1);
            if (close == std::string::npos) break;
            const std::string inner = name.substr(open + 1, close - open - 1);
            if (inner.empty() || inner.find_first_of(" \t(") != std::string::npos) continue;
            if (line.find(inner) == std::string::npos) continue;
            if (line.find("(" + inner + ")") != std::string::npos) continue;
            texts.push_back(inner);
        }
    }
    return texts;
}

}  // namespace

void SplitAddressText(const std::string& address, std::string* pLocalPart, std::optional<std::string>* pDomain)
{
    AddressParts parts = SplitAddress(address);
    *pLocalPart = std::move(parts.localPart);
    *pDomain = std::move(parts.domain);
}

std::string CanonicalKey(const std::string& address, const std::optional<std::string>& type,
                         bool caseSensitiveLocalPart)
{
    CanonicalOptions options;
    options.caseSensitiveLocalPart = caseSensitiveLocalPart;
    return CanonicalAddress(address, type, options);
}

bool InternetMailType(const std::optional<std::string>& type)
{
    return IsInternetMailType(type);
}

FieldWriteStatus WriteAddressField(const std::vector<Recipient>& recipients, const FieldRequest& request,
                                   std::string* pText, std::string* pReason, CallFailure* pFailure)
{
    AddressFieldOptions options;
    options.encode = request.encode;
    options.charset = request.charset;
    options.flags = request.flags;
    options.fieldName = request.fieldName;
    options.lineEnd = request.lineEnd;
    if (!request.charset.empty()) {
        const CharsetInfo* pInfo = FindCharset(request.charset);
        CharsetEncoder encoder;
        if (!pInfo || !encoder.CanEncode(*pInfo)) {
            *pReason = "no encoded words can be written in \"" + request.charset + "\" here";
            return FieldWriteStatus::BadCharset;
        }
    }
    ThreadParser parser;
    AddressFieldWriter writer(LinkedLibrary(), parser.Get());
    AddressFieldFailure failure;
    if (writer.Write(recipients, options, pText, &failure)) return FieldWriteStatus::Ok;
    *pReason = failure.reason;
    switch (failure.error) {
    case AddressFieldError::CallFailed: *pFailure = failure.call; return FieldWriteStatus::CallFailed;
    case AddressFieldError::UnknownCharset: return FieldWriteStatus::BadCharset;
    default: return FieldWriteStatus::BadText;
    }
}

bool CheckLine(const std::string& line, bool raw, std::vector<Recipient>* pRecipients, std::vector<Finding>* pFindings,
               CallFailure* pFailure)
{
    ProtectedLine protectedLine;
    if (raw)
        protectedLine.text = line;
    else
        protectedLine = ProtectEncodedWords(line);
    if (!ParseLine(protectedLine.text, pRecipients, pFailure)) return false;
    const std::vector<std::string> errors = SyntaxErrorTexts(*pRecipients, protectedLine.text);
    if (!raw) {
        std::vector<EncodedWordFailure> failures;
        const DecoderLease decoder;
        for (Recipient& r : *pRecipients) RestoreRecipient(protectedLine, decoder.Get(), &r, &failures);
    }
    pFindings->clear();
    for (CheckFinding& f : CheckRecipients(*pRecipients, line, errors, !raw))
        pFindings->push_back({f.recipient, std::move(f.reason), std::move(f.evidence)});
    return true;
}
