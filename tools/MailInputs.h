// MailInputs.h: the files that `headers` and `check` read as mail: each an
// .eml, an mbox (gzip-compressed or not, known by its content) or a maildir
// folder, read one message at a time (MessageSource.h), with a progress
// line on standard error when it is a terminal. Each message is handed on
// with the record key of each of its fields.
//
// One object per command run; it belongs to one thread at a time.
#ifndef RECIPLINE_TOOLS_MAILINPUTS_H
#define RECIPLINE_TOOLS_MAILINPUTS_H

#include <functional>
#include <string>
#include <vector>

#include "MailText.h"
#include "MessageSource.h"
#include "RecordWriter.h"

class MailInputs {
public:
    // Subject and Date named in fields are not parsed: they go to every
    // record of their message (keys subject and date).
    MailInputs(MailText* pMail, RecordWriter* pWriter, MailboxKind kind, const std::vector<std::string>& fields);

    // Whether Subject, Date were named, so that records carry them.
    bool WantsSubject() const { return m_wantSubject; }
    bool WantsDate() const { return m_wantDate; }

    // Clears the progress line, before something else goes to standard
    // error (a complaint, or what the library prints there).
    void ClearProgress() const
    {
        if (m_clearProgress) m_clearProgress();
    }

    // The record key of a field of a message.
    RecordKey KeyOf(const MailMessage& message, const HeaderField& field) const;

    // Reads each file (- is standard input) and calls fn for each message.
    // A file that cannot be opened or read, that is no mailbox where one
    // is wanted, or a message that cannot be read, is reported on standard
    // error and in a record of its own, and raises *pStatus.
    void Read(const std::vector<std::string>& files, const std::function<void(MailMessage&)>& fn, int* pStatus);

private:
    void ReadSource(const std::string& name, MessageSource* pSource, std::FILE* file, const uint64_t* pBytes,
                    const std::function<void(MailMessage&)>& fn, int* pStatus);
    void Report(RecordKey key, const std::string& reason, int* pStatus);

    MailText* m_pMail;
    RecordWriter* m_pWriter;
    MessageOptions m_options;
    bool m_wantSubject = false, m_wantDate = false;
    std::function<void()> m_clearProgress;
};

#endif
