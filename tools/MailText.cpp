// MailText.cpp: the code page and encoded words around the library's calls.
#include "MailText.h"

#include <algorithm>

#include "MailRecipients.h"

// Leaves m_lastFailure alone, so a word that merely stays encoded is not taken for a failed input;
// Fail is the one that records a reason.
void MailText::Note(const std::string& message) const
{
    if (m_beforeNote) m_beforeNote();
    Complain(message);
}

// Keeps the bare reason for LastFailure and prints it with the input's name in front. It does not
// touch *pStatus: the callers raise that, to kExitInputFailed for a text that does not convert and
// to kExitCallFailed for a failed library call.
void MailText::Fail(const std::string& where, const std::string& reason)
{
    m_lastFailure = reason;
    Note(where + ": " + reason);
}

// A failure is reported here, so callers only return false. With raw set the text is copied as it
// is and the call cannot fail.
bool MailText::ToLibrary(const std::string& text, const std::string& where, std::string* pText, int* pStatus)
{
    if (m_raw) {
        *pText = text;
        return true;
    }
    std::string error;
    if (ToLibraryText(text, pText, &error)) return true;
    Fail(where, error);
    *pStatus = std::max(*pStatus, int(kExitInputFailed));
    return false;
}

// Undoes the two steps of ParseList in the code's own order: first the conversion to UTF-8, then
// the encoded words put back. protectedLine must be the one filled in for the same input.
std::string MailText::FromLibrary(const std::string& text, const ProtectedLine& protectedLine) const
{
    if (m_raw) return text;
    return RestoreEncodedWords(FromLibraryText(text), protectedLine);
}

std::string MailText::HeaderText(const std::string& value)
{
    if (m_raw || !MayHoldEncodedWords(value)) return value;
    // Collected because the decoder asks for it, then dropped: unlike DecodeRecipient, this prints
    // no note about words that stay as written.
    std::vector<EncodedWordFailure> failures;
    return m_decoder.Decode(value, &failures);
}

bool MailText::ParseList(const std::string& text, const std::string& where, Owned<IRecipList>* pList,
                         ProtectedLine* pProtected, int* pStatus)
{
    std::string libraryText;
    if (!ToLibrary(text, where, &libraryText, pStatus)) return false;
    if (m_raw) {
        // Only the text is set, as nothing was stood in for; with raw set, neither FromLibrary nor
        // ParseEach consults the rest.
        pProtected->text = libraryText;
    } else {
        *pProtected = ProtectEncodedWords(libraryText);
    }
    CallFailure failure;
    // What the library prints while it parses is shown after the input's name.
    m_pSession->SetInput(where);
    if (!ParseToList(*m_pSession, pProtected->text, pList, &failure)) {
        Fail(where, failure.Describe());
        *pStatus = std::max(*pStatus, int(kExitCallFailed));
        return false;
    }
    return true;
}

bool MailText::ParseRecipients(const std::string& text, const std::string& where, std::vector<Recipient>* pRecipients,
                               int* pStatus)
{
    // Emptied first, so a line that does not parse leaves no recipients of an earlier one behind.
    // If the reading fails part way, those already handed over stay, so go by the result.
    pRecipients->clear();
    return ParseEach(
        text, where, [pRecipients](Recipient& r) { pRecipients->push_back(std::move(r)); }, pStatus);
}

bool MailText::ParseRecipients(const std::string& text, const std::string& where, RecipientStore* pRecipients,
                               int* pStatus)
{
    pRecipients->Clear();
    return ParseEach(
        text, where, [pRecipients](Recipient& r) { pRecipients->Add(r); }, pStatus);
}

bool MailText::ParseEach(const std::string& text, const std::string& where, const std::function<void(Recipient&)>& fn,
                         int* pStatus)
{
    Owned<IRecipList> list;
    ProtectedLine protectedLine;
    if (!ParseList(text, where, &list, &protectedLine, pStatus)) return false;
    CallFailure failure;
    auto each = [&](Recipient& r) {
        // Decoded before fn sees it, so both forms of ParseRecipients store finished names.
        if (!m_raw) DecodeRecipient(&r, protectedLine, where);
        fn(r);
    };
    if (!ForEachRecipient(list.Get(), each, &failure)) {
        Fail(where, failure.Describe());
        *pStatus = std::max(*pStatus, int(kExitCallFailed));
        return false;
    }
    return true;
}

void MailText::DecodeRecipient(Recipient* pRecipient, const ProtectedLine& protectedLine, const std::string& where)
{
    std::vector<EncodedWordFailure> failures;
    RestoreRecipient(protectedLine, &m_decoder, pRecipient, &failures);
    for (const EncodedWordFailure& f : failures)
        Note(where + ": the encoded word " + f.word + " stays as written: " + f.reason);
}

// Goes through the store twice: the first pass converts each text only to see that it can be done,
// the second converts again and adds.
bool MailText::BuildList(const RecipientStore& recipients, const std::string& where, Owned<IRecipList>* pList,
                         int* pStatus)
{
    // Every text is converted before the library is called, as a failed
    // conversion is reported before any call's failure.
    RecipientStore::Reader check(recipients);
    Recipient r;
    while (check.Next(&r)) {
        for (std::optional<std::string>* pField : {&r.displayName, &r.addressType, &r.address}) {
            std::string text;
            // Returns before NewList is called, so *pList is untouched when a text does not
            // convert. An unset field is skipped and stays unset; one set to the empty string is
            // handled like any other text.
            if (*pField && !ToLibrary(**pField, where, &text, pStatus)) return false;
        }
    }
    CallFailure failure;
    bool ok = NewList(m_pSession->Lib(), pList, &failure);
    RecipientStore::Reader reader(recipients);
    while (ok && reader.Next(&r)) {
        for (std::optional<std::string>* pField : {&r.displayName, &r.addressType, &r.address}) {
            std::string text;
            if (*pField && ToLibrary(**pField, where, &text, pStatus)) **pField = std::move(text);
        }
        ok = AddRecipient(m_pSession->Lib(), pList->Get(), r, &failure);
    }
    // A failed NewList skips the loop and ends here too. After a failed AddRecipient, *pList still
    // holds the list as far as it got.
    if (!ok) {
        Fail(where, failure.Describe());
        *pStatus = std::max(*pStatus, int(kExitCallFailed));
        return false;
    }
    return true;
}
