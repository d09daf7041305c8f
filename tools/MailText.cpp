// MailText.cpp: the code page and encoded words around the library's calls.
#include "MailText.h"

#include <algorithm>

void MailText::Note(const std::string& message) const
{
    if (m_beforeNote) m_beforeNote();
    Complain(message);
}

void MailText::Fail(const std::string& where, const std::string& reason)
{
    m_lastFailure = reason;
    Note(where + ": " + reason);
}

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

std::string MailText::FromLibrary(const std::string& text, const ProtectedLine& protectedLine) const
{
    if (m_raw) return text;
    return RestoreEncodedWords(FromLibraryText(text), protectedLine);
}

bool MailText::ParseList(const std::string& text, const std::string& where, Owned<IRecipList>* pList,
                         ProtectedLine* pProtected, int* pStatus)
{
    std::string libraryText;
    if (!ToLibrary(text, where, &libraryText, pStatus)) return false;
    if (m_raw) {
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
    Recipient& r = *pRecipient;
    for (std::optional<std::string>* pField : {&r.displayName, &r.addressType, &r.address}) {
        if (*pField) **pField = FromLibrary(**pField, protectedLine);
    }
    // Only names and comments (which the library keeps in the name)
    // are decoded; an address is never text of a header to decode.
    if (r.displayName && MayHoldEncodedWords(*r.displayName)) {
        std::vector<EncodedWordFailure> failures;
        const std::string& name = *r.displayName;
        const bool blankAtEnds = name.find_first_of(" \t") == 0 || name.find_last_of(" \t") + 1 == name.size();
        std::string decoded = m_decoder.Decode(name, &failures);
        // Blanks a word decodes to at the ends of a name (a mailer's
        // "=?cs?Q?_?=" before the address) are no part of it; blanks the
        // library kept there as written stay.
        if (!blankAtEnds) {
            size_t begin = decoded.find_first_not_of(" \t");
            size_t end = decoded.find_last_not_of(" \t");
            decoded = begin == std::string::npos ? std::string() : decoded.substr(begin, end - begin + 1);
        }
        *r.displayName = std::move(decoded);
        for (const EncodedWordFailure& f : failures)
            Note(where + ": the encoded word " + f.word + " stays as written: " + f.reason);
    }
}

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
    if (!ok) {
        Fail(where, failure.Describe());
        *pStatus = std::max(*pStatus, int(kExitCallFailed));
        return false;
    }
    return true;
}
