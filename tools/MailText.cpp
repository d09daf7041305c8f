// MailText.cpp: the code page and encoded words around the library's calls.
#include "MailText.h"

#include <algorithm>

#include "MailRecipients.h"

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
    Owned<IRecipList> list;
    ProtectedLine protectedLine;
    if (!ParseList(text, where, &list, &protectedLine, pStatus)) return false;
    CallFailure failure;
    if (!ReadRecipients(list.Get(), pRecipients, &failure)) {
        Fail(where, failure.Describe());
        *pStatus = std::max(*pStatus, int(kExitCallFailed));
        return false;
    }
    if (m_raw) return true;
    std::vector<EncodedWordFailure> failures;
    RestoreRecipients(protectedLine, &m_decoder, pRecipients, &failures);
    for (const EncodedWordFailure& f : failures)
        Note(where + ": the encoded word " + f.word + " stays as written: " + f.reason);
    return true;
}

bool MailText::BuildList(const std::vector<Recipient>& recipients, const std::string& where, Owned<IRecipList>* pList,
                         int* pStatus)
{
    std::vector<Recipient> converted = recipients;
    for (Recipient& r : converted) {
        for (std::optional<std::string>* pField : {&r.displayName, &r.addressType, &r.address}) {
            std::string text;
            if (!*pField) continue;
            if (!ToLibrary(**pField, where, &text, pStatus)) return false;
            **pField = std::move(text);
        }
    }
    CallFailure failure;
    if (!::BuildList(m_pSession->Lib(), converted, pList, &failure)) {
        Fail(where, failure.Describe());
        *pStatus = std::max(*pStatus, int(kExitCallFailed));
        return false;
    }
    return true;
}
