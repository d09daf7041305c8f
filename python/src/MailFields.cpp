// MailFields.cpp: decode and parse_header over the mail layer (mail/).
#include "MailFields.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "EncodedWords.h"
#include "HeaderReader.h"
#include "MailRecipients.h"

namespace {

// Idle decoders, at most kKept of them: more are made when more threads
// decode at once, and those beyond kKept are freed as they come back.
constexpr size_t kKept = 64;

std::mutex& PoolLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<DecoderLease::Pooled*>& Idle()
{
    // Made once and never freed: a thread that the interpreter parks as it
    // exits may hold a lease while the process's destructors run.
    static auto* idle = new std::vector<DecoderLease::Pooled*>();
    return *idle;
}

}  // namespace

struct DecoderLease::Pooled {
    CharsetConverter converter;
    EncodedWordDecoder decoder{&converter};
};

DecoderLease::DecoderLease() : m_pPooled(nullptr)
{
    {
        std::lock_guard<std::mutex> guard(PoolLock());
        if (!Idle().empty()) {
            m_pPooled = Idle().back();
            Idle().pop_back();
        }
    }
    if (!m_pPooled) m_pPooled = new Pooled;
}

DecoderLease::~DecoderLease()
{
    {
        std::lock_guard<std::mutex> guard(PoolLock());
        if (Idle().size() < kKept) {
            try {
                Idle().push_back(m_pPooled);
                m_pPooled = nullptr;
            } catch (const std::bad_alloc&) {
                // Freed below.
            }
        }
    }
    delete m_pPooled;
}

EncodedWordDecoder* DecoderLease::Get() const
{
    return &m_pPooled->decoder;
}

std::string DecodeWords(const std::string& text, std::vector<std::string>* pFailures)
{
    if (!MayHoldEncodedWords(text)) return text;
    std::vector<EncodedWordFailure> failures;
    const DecoderLease decoder;
    std::string decoded = decoder.Get()->Decode(text, &failures);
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
                   IRecipParser* pParser, EncodedWordDecoder* pDecoder)
{
    const ProtectedLine protectedLine = ProtectEncodedWords(line);
    if (!ParseLine(protectedLine.text, pRecipients, pFailure, pParser)) return false;
    // The names as the command gives them; the words that stay as written
    // are not reported here.
    std::vector<EncodedWordFailure> failures;
    std::optional<DecoderLease> lease;
    if (!pDecoder && !protectedLine.words.empty()) pDecoder = lease.emplace().Get();
    // Without words in the line a name may still look like one, which the
    // decoder leaves as written: a lease only then.
    for (Recipient& r : *pRecipients) {
        if (!pDecoder && r.displayName && MayHoldEncodedWords(*r.displayName)) pDecoder = lease.emplace().Get();
        RestoreRecipient(protectedLine, pDecoder, &r, &failures);
    }
    return true;
}
