// MailFields.cpp: decode and parse_header over the command's own readers.
#include "MailFields.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "EncodedWords.h"
#include "HeaderReader.h"

namespace {

// A decoder keeps the converters it has opened and belongs to one thread;
// each thread that calls gets its own.
EncodedWordDecoder& ThreadDecoder()
{
    thread_local CharsetConverter converter;
    thread_local EncodedWordDecoder decoder(&converter);
    return decoder;
}

// A display name with its encoded words decoded, as the command decodes
// it: blanks that a word decodes to at the ends of a name (a mailer's
// "=?cs?Q?_?=" before the address) are no part of it; blanks the library
// kept there as written stay.
std::string DecodeName(const std::string& name)
{
    const bool blankAtEnds = name.find_first_of(" \t") == 0 || name.find_last_of(" \t") + 1 == name.size();
    std::vector<EncodedWordFailure> failures;
    std::string decoded = ThreadDecoder().Decode(name, &failures);
    if (!blankAtEnds) {
        const size_t begin = decoded.find_first_not_of(" \t");
        const size_t end = decoded.find_last_not_of(" \t");
        decoded = begin == std::string::npos ? std::string() : decoded.substr(begin, end - begin + 1);
    }
    return decoded;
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

FieldStatus ParseHeaderField(const std::string& field, std::string* pName, std::vector<RecipFields>* pRecipients,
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

    const ProtectedLine protectedLine = ProtectEncodedWords(first.value);
    if (!ParseLine(protectedLine.text, pRecipients, pFailure)) return FieldStatus::CallFailed;
    for (RecipFields& r : *pRecipients) {
        for (std::optional<std::string>* pField : {&r.name, &r.type, &r.address}) {
            if (*pField) **pField = RestoreEncodedWords(**pField, protectedLine);
        }
        // Only names and comments (which the library keeps in the name)
        // are decoded; an address is never text of a header to decode.
        if (r.name && MayHoldEncodedWords(*r.name)) *r.name = DecodeName(*r.name);
    }
    return FieldStatus::Ok;
}
