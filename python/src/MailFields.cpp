// MailFields.cpp: decode and parse_header over the mail layer (mail/).
#include "MailFields.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "EncodedWords.h"
#include "HeaderReader.h"
#include "MailRecipients.h"

namespace {

// A decoder keeps the converters it has opened and belongs to one thread;
// each thread that calls gets its own.
EncodedWordDecoder& ThreadDecoder()
{
    thread_local CharsetConverter converter;
    thread_local EncodedWordDecoder decoder(&converter);
    return decoder;
}

}  // namespace

std::string DecodeWords(const std::string& text, std::vector<std::string>* pFailures)
{
    if (!MayHoldEncodedWords(text)) return text;
    std::vector<EncodedWordFailure> failures;
    std::string decoded = ThreadDecoder().Decode(text, &failures);
    for (const EncodedWordFailure& f : failures) pFailures->push_back(f.word + ": " + f.reason);
    return decoded;
}

FieldStatus ParseHeaderField(const std::string& field, std::string* pName, std::vector<Recipient>* pRecipients,
                             CallFailure* pFailure)
{
    size_t pos = 0;
    HeaderReader reader(
        [&](char* buf, size_t n) -> long {
            const size_t take = std::min(n, field.size() - pos);
            std::memcpy(buf, field.data() + pos, take);
            pos += take;
            return long(take);
        },
        HeaderInput::Fields);
    HeaderField first;
    if (!reader.Next(&first) || first.name.empty()) return FieldStatus::NotAField;
    if (first.tooLong) return FieldStatus::TooLong;
    HeaderField more;
    if (reader.Next(&more)) return FieldStatus::MoreThanOne;
    *pName = first.name;
    return ParseMailLine(first.value, pRecipients, pFailure) ? FieldStatus::Ok : FieldStatus::CallFailed;
}

bool ParseMailLine(const std::string& line, std::vector<Recipient>* pRecipients, CallFailure* pFailure,
                   IRecipParser* pParser)
{
    const ProtectedLine protectedLine = ProtectEncodedWords(line);
    if (!ParseLine(protectedLine.text, pRecipients, pFailure, pParser)) return false;
    // The names as the command gives them; the words that stay as written
    // are not reported here.
    std::vector<EncodedWordFailure> failures;
    for (Recipient& r : *pRecipients) RestoreRecipient(protectedLine, &ThreadDecoder(), &r, &failures);
    return true;
}
