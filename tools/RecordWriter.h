// RecordWriter.h: the output forms of parse, headers and check. Each
// --output form is one writer; a command hands it records (an input's
// recipients, its findings, or why it failed) and the writer alone knows
// how the form writes them. Every input has its record, in order.
//
// A writer belongs to one thread at a time.
#ifndef RECIPLINE_TOOLS_RECORDWRITER_H
#define RECIPLINE_TOOLS_RECORDWRITER_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Check.h"
#include "OutputForms.h"
#include "Recipient.h"

class RecipientStore;

// The records a command writes, and so the columns that say where each
// came from.
enum class RecordSchema {
    Lines,         // parse: line (and field, with --header), then the recipient
    Fields,        // headers: file, message, offset, message_id, field, line, then the recipient
    Findings,      // check: line, then the finding
    MailFindings,  // check of mail: file, message, offset, message_id, field, line, then the finding
};

// Where a record came from. For a file that could not be opened (headers)
// only where and file are set.
struct RecordKey {
    std::string where;  // the input's name: "argument 1", "line 3", "a.eml, line 4"
    std::optional<std::string> file;
    std::optional<uint64_t> message;  // the message's number in the file or folder, from 1
    std::optional<uint64_t> offset;   // of the message, in bytes from the (uncompressed) file's start
    std::optional<std::string> messageId;
    std::optional<std::string> subject, date;  // when asked for (SetOriginFields) and present
    std::optional<std::string> field;
    std::optional<uint64_t> line;  // of the field's first line, from 1
};

class RecordWriter {
public:
    virtual ~RecordWriter() = default;
    // Before the first record: a header record, where the form has one.
    virtual void Begin() {}
    // Before the input of key is parsed, so that what the form has held of
    // the records before it comes out first.
    virtual void Starting(const RecordKey&) {}
    virtual void Recipients(const RecordKey& key, const RecipientStore& recipients) = 0;
    virtual void Findings(const RecordKey& key, const std::vector<Recipient>& recipients,
                          const std::vector<CheckFinding>& findings) = 0;
    virtual void Failed(const RecordKey& key, const std::string& reason) = 0;
    // At the end of each file (headers): what is held is written.
    virtual void EndOfFile() = 0;
    // After the last record.
    virtual void Finish() {}
    // Called before a table writes a block (the headers command clears its
    // progress line there); nullptr for none.
    void SetBeforePrint(std::function<void()> beforePrint) { m_beforePrint = std::move(beforePrint); }
    // Before Begin: the records of mail carry the Subject, the Date or both
    // of their message (columns of their own in CSV and TSV).
    void SetOriginFields(bool subject, bool date)
    {
        m_subjectColumn = subject;
        m_dateColumn = date;
    }

protected:
    std::function<void()> m_beforePrint;
    bool m_subjectColumn = false, m_dateColumn = false;
};

// The writer of form for records of schema. fieldColumn: parse --header's
// records carry the field's name; unique: --unique, for addresses.
std::unique_ptr<RecordWriter> MakeRecordWriter(OutputForm form, RecordSchema schema, bool fieldColumn, bool unique);

#endif
