// MailRecipients.cpp: parsed recipients made text of the mail again.
#include "MailRecipients.h"

#include "Charset.h"

std::string DecodeDisplayName(const std::string& name, EncodedWordDecoder* pDecoder,
                              std::vector<EncodedWordFailure>* pFailures)
{
    const bool blankAtEnds = name.find_first_of(" \t") == 0 || name.find_last_of(" \t") + 1 == name.size();
    std::string decoded = pDecoder->Decode(name, pFailures);
    if (!blankAtEnds) {
        const size_t begin = decoded.find_first_not_of(" \t");
        const size_t end = decoded.find_last_not_of(" \t");
        decoded = begin == std::string::npos ? std::string() : decoded.substr(begin, end - begin + 1);
    }
    return decoded;
}

void RestoreRecipient(const ProtectedLine& protectedLine, EncodedWordDecoder* pDecoder, Recipient* pRecipient,
                      std::vector<EncodedWordFailure>* pFailures)
{
    Recipient& r = *pRecipient;
    for (std::optional<std::string>* pField : {&r.displayName, &r.addressType, &r.address}) {
        if (*pField) **pField = RestoreEncodedWords(FromLibraryText(**pField), protectedLine);
    }
    if (r.displayName && MayHoldEncodedWords(*r.displayName))
        *r.displayName = DecodeDisplayName(*r.displayName, pDecoder, pFailures);
}
