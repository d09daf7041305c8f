// MailRecipients.h: the recipients the library parsed from a line whose
// encoded words were stood in for (ProtectEncodedWords), made text of the
// mail again: every field converted from the library's code page to UTF-8
// and its stand-ins restored, and the display names decoded. Only names
// and comments (which the library keeps in the name) are decoded; an
// address is never text of a header to decode. The command and the Python
// module both go through here, so they give the same names.
//
// The decoder belongs to one thread at a time (EncodedWords.h).
#ifndef RECIPLINE_MAIL_MAILRECIPIENTS_H
#define RECIPLINE_MAIL_MAILRECIPIENTS_H

#include <string>
#include <vector>

#include "EncodedWords.h"
#include "HostLibrary.h"

// The name with its encoded words decoded. Blanks that a word decodes to at
// the ends of a name (a mailer's "=?cs?Q?_?=" before the address) are no
// part of it; blanks the library kept there as written stay. Words that stay
// as written are added to *pFailures.
std::string DecodeDisplayName(const std::string& name, EncodedWordDecoder* pDecoder,
                              std::vector<EncodedWordFailure>* pFailures);

// The recipient's fields restored, its name decoded, as above; the words
// that stay as written are added to *pFailures.
void RestoreRecipient(const ProtectedLine& protectedLine, EncodedWordDecoder* pDecoder, Recipient* pRecipient,
                      std::vector<EncodedWordFailure>* pFailures);

#endif
