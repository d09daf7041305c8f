// MailInputs.cpp: mail files read message by message, with the progress
// line.
#include "MailInputs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "CommandLine.h"
#include "ExitStatus.h"
#include "HostOs.h"
#include "InputOs.h"
#include "MailFiles.h"
#include "Terminal.h"

namespace {

bool SameNameNoCase(const std::string& a, const char* b)
{
    size_t n = 0;
    while (b[n]) ++n;
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// How far a file has been read, redrawn on standard error's last line. A
// file is read to its real end, as cat reads it: one that grows while it
// is read is read on past the size it had when it was opened, and then
// the size is taken again, so that the line never shows more than 100%.
class Progress {
public:
    Progress(const std::string& name, std::FILE* file) : m_name(EscapeControls(name)), m_file(file)
    {
        m_bOn = file && StandardErrorIsTerminal() && InputFileSize(file, &m_size) && m_size > (4u << 20);
    }
    ~Progress() { Clear(); }

    void Update(uint64_t bytes)
    {
        // Redrawn after each megabyte or so, or at once after a clear.
        if (!m_bOn || (bytes < m_next && m_bShown)) return;
        m_next = bytes + std::max<uint64_t>(m_size / 500, 1u << 20);
        auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::milliseconds(100)) return;
        m_last = now;
        uint64_t size = 0;
        if (bytes > m_size && InputFileSize(m_file, &size)) m_size = size;
        std::fputs(ProgressLine(m_name, bytes, m_size).c_str(), stderr);
        std::fflush(stderr);
        m_bShown = true;
    }

    // Before anything else is written to standard error.
    void Clear()
    {
        if (!m_bShown) return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        m_bShown = false;
    }

private:
    std::string m_name;
    std::FILE* m_file;
    bool m_bOn = false, m_bShown = false;
    uint64_t m_size = 0, m_next = 0;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace

MailInputs::MailInputs(MailText* pMail, RecordWriter* pWriter, MailboxKind kind, const std::vector<std::string>& fields)
    : m_pMail(pMail), m_pWriter(pWriter)
{
    m_options.kind = kind;
    // A header of any length in bounded memory: past 256 KB of kept fields
    // its records are written before the rest is read, and a Message-ID
    // after that point is on the later records only.
    m_options.pieceBytes = 256u << 10;
    for (const std::string& name : fields) {
        if (SameNameNoCase(name, "Subject"))
            m_wantSubject = true;
        else if (SameNameNoCase(name, "Date"))
            m_wantDate = true;
        else
            m_options.fields.push_back(name);
    }
    m_options.subjectAndDate = m_wantSubject || m_wantDate;
}

RecordKey MailInputs::KeyOf(const MailMessage& message, const HeaderField& field) const
{
    const MessageOrigin& origin = message.origin;
    RecordKey key;
    key.where = origin.file + ", line " + std::to_string(field.line);
    key.file = origin.file;
    key.message = origin.ordinal;
    key.offset = origin.offset;
    key.messageId = origin.messageId;
    if (m_wantSubject && origin.subject) key.subject = m_pMail->HeaderText(*origin.subject);
    if (m_wantDate && origin.date) key.date = m_pMail->HeaderText(*origin.date);
    key.field = field.name;
    key.line = field.line;
    return key;
}

void MailInputs::Report(RecordKey key, const std::string& reason, int* pStatus)
{
    ClearProgress();
    Complain(key.where + ": " + reason);
    *pStatus = std::max(*pStatus, int(kExitInputFailed));
    m_pWriter->Failed(key, reason);
}

void MailInputs::ReadSource(const std::string& name, MessageSource* pSource, std::FILE* file, const uint64_t* pBytes,
                            const std::function<void(MailMessage&)>& fn, int* pStatus)
{
    Progress progress(name, file);
    m_clearProgress = [&progress]() { progress.Clear(); };
    m_pMail->SetBeforeNote(m_clearProgress);
    m_pWriter->SetBeforePrint(m_clearProgress);
    MailMessage message;
    while (pSource->Next(&message)) {
        if (pBytes) progress.Update(*pBytes);
        if (!message.error.empty()) {
            RecordKey key;
            key.where = message.origin.file;
            key.file = message.origin.file;
            key.message = message.origin.ordinal;
            key.offset = message.origin.offset;
            key.messageId = message.origin.messageId;
            Report(key, message.error, pStatus);
        }
        fn(message);
    }
    m_pWriter->EndOfFile();
    if (pSource->Error() != MailError::None) {
        RecordKey key;
        key.where = name;
        key.file = name;
        Report(key, pSource->ErrorText(), pStatus);
    }
    m_pWriter->SetBeforePrint(nullptr);
    m_pMail->SetBeforeNote(nullptr);
    m_clearProgress = nullptr;
}

void MailInputs::Read(const std::vector<std::string>& files, const std::function<void(MailMessage&)>& fn, int* pStatus)
{
    for (const std::string& name : files) {
        if (name == "-") {
            std::unique_ptr<MessageSource> source = MessageSource::FromReader(ReadStandardInput, name, m_options);
            ReadSource(name, source.get(), nullptr, nullptr, fn, pStatus);
            continue;
        }
        if (IsMailFolder(name)) {
            std::unique_ptr<MessageSource> source = MessageSource::Open(name, m_options);
            ReadSource(name, source.get(), nullptr, nullptr, fn, pStatus);
            continue;
        }
        std::string error;
        std::FILE* file = OpenInputFile(name, &error);
        if (!file) {
            RecordKey key;
            key.where = name;
            key.file = name;
            Report(key, "cannot open it: " + error, pStatus);
            continue;
        }
        uint64_t bytes = 0;
        auto read = [file, &bytes](char* buf, size_t n) -> long {
            size_t got = std::fread(buf, 1, n, file);
            if (got == 0 && std::ferror(file)) return -1;
            bytes += got;
            return static_cast<long>(got);
        };
        std::unique_ptr<MessageSource> source = MessageSource::FromReader(read, name, m_options);
        ReadSource(name, source.get(), file, &bytes, fn, pStatus);
        source.reset();
        std::fclose(file);
    }
}
