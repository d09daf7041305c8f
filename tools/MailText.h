// MailText.h: what the commands do around the library's calls so that
// text from real mail comes out right: UTF-8 in and out, converted to and
// from the library's code page; encoded words stood in for while the
// library parses, and display names decoded afterwards (EncodedWords.h).
// With raw set none of this happens: texts go to the library as given and
// come back as it gives them.
//
// One object per command run; it belongs to one thread at a time.
#ifndef RECIPLINE_TOOLS_MAILTEXT_H
#define RECIPLINE_TOOLS_MAILTEXT_H

#include <functional>
#include <string>
#include <vector>

#include "Charset.h"
#include "Commands.h"
#include "EncodedWords.h"
#include "RecipientStore.h"

class MailText {
public:
    MailText(Session* pSession, bool raw) : m_pSession(pSession), m_raw(raw), m_decoder(&m_converter) {}

    // Parses a line and reads its recipients, names decoded. A failure is
    // reported (where names the input) and raises *pStatus. Words that
    // stay as written are noted on standard error, the line still counts.
    bool ParseRecipients(const std::string& text, const std::string& where, std::vector<Recipient>* pRecipients,
                         int* pStatus);
    // The same into a compact store (RecipientStore.h), for lines of
    // millions of recipients.
    bool ParseRecipients(const std::string& text, const std::string& where, RecipientStore* pRecipients, int* pStatus);

    // Parses a line into a list for Format; *pProtected is what to give
    // FromLibrary for the formatted text, so that the words come back as
    // written.
    bool ParseList(const std::string& text, const std::string& where, Owned<IRecipList>* pList,
                   ProtectedLine* pProtected, int* pStatus);

    // Builds a list from recipients in UTF-8 (read from JSON), converting
    // one recipient at a time.
    bool BuildList(const RecipientStore& recipients, const std::string& where, Owned<IRecipList>* pList, int* pStatus);

    // A text from the library, in UTF-8, the stand-ins replaced.
    std::string FromLibrary(const std::string& text, const ProtectedLine& protectedLine) const;

    // A header field's text (a Subject) as shown: its encoded words
    // decoded, those that do not decode left as written; as given with raw.
    std::string HeaderText(const std::string& value);

    bool Raw() const { return m_raw; }

    // Why the last call that returned false failed, without the input's
    // name: for the error record that takes the input's place in the output.
    const std::string& LastFailure() const { return m_lastFailure; }

    // Called before each note or complaint goes to standard error (the
    // headers command clears its progress line there).
    void SetBeforeNote(std::function<void()> fn) { m_beforeNote = std::move(fn); }

private:
    // Parses the line and hands each recipient, names decoded, to fn.
    bool ParseEach(const std::string& text, const std::string& where, const std::function<void(Recipient&)>& fn,
                   int* pStatus);
    // The fields from the library's text to UTF-8, the stand-ins replaced,
    // the name decoded.
    void DecodeRecipient(Recipient* pRecipient, const ProtectedLine& protectedLine, const std::string& where);
    bool ToLibrary(const std::string& text, const std::string& where, std::string* pText, int* pStatus);
    void Note(const std::string& message) const;
    void Fail(const std::string& where, const std::string& reason);

    Session* m_pSession;
    bool m_raw;
    CharsetConverter m_converter;
    EncodedWordDecoder m_decoder;
    std::function<void()> m_beforeNote;
    std::string m_lastFailure;
};

#endif
