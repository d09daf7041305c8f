// MailWriting.h: what the module does with recipients beyond the library's
// own calls, through the mail layer (../../mail) and the check rules
// (../../check), as the command does: an address's parts and canonical
// key, recipients written as a header field (encoded words, folding), and
// the recipients of a line that look like someone they are not.
//
// Plain functions of texts; nothing here touches Python or is shared
// between calls but the module's parser, which any number of threads may
// use at once.
#ifndef RECIPLINE_PYTHON_MAILWRITING_H
#define RECIPLINE_PYTHON_MAILWRITING_H

#include <optional>
#include <string>
#include <vector>

#include "Calls.h"

// Split at the last @ outside quotes; no domain when there is none.
void SplitAddressText(const std::string& address, std::string* pLocalPart, std::optional<std::string>* pDomain);
std::string CanonicalKey(const std::string& address, const std::optional<std::string>& type,
                         bool caseSensitiveLocalPart);
// True for SMTP in any case and no type at all.
bool InternetMailType(const std::optional<std::string>& type);

struct FieldRequest {
    bool encode = false;
    std::string charset;  // empty: UTF-8
    int32_t flags = 0;
    std::string fieldName;
    std::string lineEnd = "\r\n";
};

enum class FieldWriteStatus { Ok, CallFailed, BadCharset, BadText };

// The recipients written as an address header field (AddressField.h);
// *pReason says why it could not be.
FieldWriteStatus WriteAddressField(const std::vector<Recipient>& recipients, const FieldRequest& request,
                                   std::string* pText, std::string* pReason, CallFailure* pFailure);

struct Finding {
    size_t recipient;
    std::string reason;
    std::string evidence;
};

// The recipients of a line read as parse reads it (raw: as the library
// alone does), and the findings of the command's check for them.
bool CheckLine(const std::string& line, bool raw, std::vector<Recipient>* pRecipients, std::vector<Finding>* pFindings,
               CallFailure* pFailure);

#endif
