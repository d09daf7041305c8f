// MailFields.h: the mail layer (mail/: encoded words, header fields, parsed
// recipients made text again) linked into the module, so that Python
// decodes and unfolds exactly as `recipline parse --header` does.
#ifndef RECIPLINE_PYTHON_MAILFIELDS_H
#define RECIPLINE_PYTHON_MAILFIELDS_H

#include <string>
#include <vector>

#include "Calls.h"

class EncodedWordDecoder;

// A decoder (and the charset converters it keeps open) lent from a pool the
// process shares, for as long as the lease lives; it belongs to the lease's
// thread meanwhile. The pool, a list of idle decoders, is taken under a
// mutex. Decoders are pooled rather than kept one a thread: a thread's own
// would be opened anew for each of parse_many's threads, and destroyed as a
// Python thread ends, after the interpreter has let go of it.
class DecoderLease {
public:
    DecoderLease();
    ~DecoderLease();
    DecoderLease(const DecoderLease&) = delete;
    DecoderLease& operator=(const DecoderLease&) = delete;
    EncodedWordDecoder* Get() const;

    struct Pooled;

private:
    Pooled* m_pPooled;
};

// Every encoded word of text decoded; a word that cannot be decoded stays
// as written and its reason is added to *pFailures.
std::string DecodeWords(const std::string& text, std::vector<std::string>* pFailures);

// A recipient line read as the command reads it: its encoded words stood
// in for while the library parses, the fields restored and the display
// names decoded afterwards. Needs no lock of the interpreter's; the caller
// holds a ParserUse (Calls.h) where the interpreter may end meanwhile.
// pParser null: the shared one; pDecoder null: one lent for the call.
bool ParseMailLine(const std::string& line, std::vector<Recipient>* pRecipients, CallFailure* pFailure,
                   IRecipParser* pParser = nullptr, EncodedWordDecoder* pDecoder = nullptr);

enum class FieldStatus { Ok, NotAField, TooLong, MoreThanOne, CallFailed };

// One header field with its name and folded continuation lines: unfolded,
// its value parsed with the encoded words stood in for, and the display
// names decoded afterwards. *pName is the field's name as written.
FieldStatus ParseHeaderField(const std::string& field, std::string* pName, std::vector<Recipient>* pRecipients,
                             CallFailure* pFailure);

#endif
