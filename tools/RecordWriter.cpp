// RecordWriter.cpp: one writer for each --output form.
#include "RecordWriter.h"

#include <cstdio>

#include "Commands.h"
#include "Json.h"
#include "OutputErrors.h"
#include "RecipientStore.h"
#include "Table.h"
#include "Terminal.h"

namespace {

using Fields = std::vector<std::optional<std::string>>;

std::optional<std::string> Number(const std::optional<uint64_t>& n)
{
    return n ? std::optional<std::string>(std::to_string(*n)) : std::nullopt;
}

// CSV and TSV: a header record, then one record per recipient (one for an
// input without any) or finding, and one with the reason for an input that
// failed.
class DelimitedWriter : public RecordWriter {
public:
    DelimitedWriter(bool csv, RecordSchema schema, bool fieldColumn)
        : m_csv(csv), m_schema(schema), m_fieldColumn(fieldColumn)
    {
    }

    void Begin() override
    {
        switch (m_schema) {
        case RecordSchema::Lines:
            Write(Key({"line"}, "field"), {"recipient", "display_name", "address_type", "address", "error"});
            break;
        case RecordSchema::Fields:
            Write(MailKeyNames(), {"recipient", "display_name", "address_type", "address", "error"});
            break;
        case RecordSchema::Findings:
            Write({"line"}, {"recipient", "reason", "evidence", "display_name", "address_type", "address"});
            break;
        case RecordSchema::MailFindings:
            Write(MailKeyNames(), {"recipient", "reason", "evidence", "display_name", "address_type", "address"});
            break;
        }
    }

    void Recipients(const RecordKey& key, const RecipientStore& recipients) override
    {
        const Fields where = KeyOf(key);
        if (recipients.Empty()) Write(where, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        RecipientStore::Reader reader(recipients);
        Recipient r;
        for (size_t i = 0; reader.Next(&r); ++i)
            Write(where, {std::to_string(i), r.displayName, r.addressType, r.address, std::nullopt});
    }

    void Findings(const RecordKey& key, const std::vector<Recipient>& recipients,
                  const std::vector<CheckFinding>& findings) override
    {
        const Fields where = KeyOf(key);
        for (const CheckFinding& f : findings) {
            const Recipient& r = recipients[f.recipient];
            Write(where, {std::to_string(f.recipient), f.reason, f.evidence, r.displayName, r.addressType, r.address});
        }
    }

    void Failed(const RecordKey& key, const std::string& reason) override
    {
        if (m_schema == RecordSchema::Findings || m_schema == RecordSchema::MailFindings) {
            Write(KeyOf(key), {std::nullopt, "error", reason, std::nullopt, std::nullopt, std::nullopt});
        } else {
            Write(KeyOf(key), {std::nullopt, std::nullopt, std::nullopt, std::nullopt, reason});
        }
    }

    void EndOfFile() override { FlushOutputOrEnd(); }

private:
    Fields Key(Fields key, const std::optional<std::string>& field) const
    {
        if (m_fieldColumn) key.push_back(field);
        return key;
    }

    Fields MailKeyNames() const
    {
        Fields names = {"file", "message", "offset", "message_id"};
        if (m_subjectColumn) names.push_back("subject");
        if (m_dateColumn) names.push_back("date");
        names.insert(names.end(), {"field", "line"});
        return names;
    }

    Fields KeyOf(const RecordKey& key) const
    {
        if (m_schema == RecordSchema::Fields || m_schema == RecordSchema::MailFindings) {
            Fields fields = {key.file, Number(key.message), Number(key.offset), key.messageId};
            if (m_subjectColumn) fields.push_back(key.subject);
            if (m_dateColumn) fields.push_back(key.date);
            fields.insert(fields.end(), {key.field, Number(key.line)});
            return fields;
        }
        return Key({InputNumber(key.where)}, key.field);
    }

    void Write(Fields fields, const Fields& rest) const
    {
        fields.insert(fields.end(), rest.begin(), rest.end());
        PrintText(m_csv ? CsvRecord(fields) : TsvRecord(fields));
    }

    bool m_csv;
    RecordSchema m_schema;
    bool m_fieldColumn;
};

// JSON: one object per input, a line of its own.
class JsonWriter : public RecordWriter {
public:
    explicit JsonWriter(RecordSchema schema) : m_schema(schema) {}

    void Recipients(const RecordKey& key, const RecipientStore& recipients) override
    {
        JsonRecord head;
        head.file = key.file;
        head.message = key.message;
        head.offset = key.offset;
        head.messageId = key.messageId;
        head.subject = key.subject;
        head.date = key.date;
        head.field = key.field;
        PrintRecordJson(head, recipients);
    }

    void Findings(const RecordKey& key, const std::vector<Recipient>& recipients,
                  const std::vector<CheckFinding>& findings) override
    {
        std::string json = "{";
        if (m_schema == RecordSchema::MailFindings)
            json += MailKey(key);
        else
            json += "\"line\":" + InputNumber(key.where) + ",";
        json += "\"findings\":[";
        for (size_t i = 0; i < findings.size(); ++i) {
            const CheckFinding& f = findings[i];
            const Recipient& r = recipients[f.recipient];
            if (i) json += ',';
            json += "{\"recipient\":" + std::to_string(f.recipient) + ",\"reason\":" + JsonString(f.reason) +
                    ",\"evidence\":" + JsonString(f.evidence);
            if (r.displayName) json += ",\"display_name\":" + JsonString(*r.displayName);
            if (r.addressType) json += ",\"address_type\":" + JsonString(*r.addressType);
            if (r.address) json += ",\"address\":" + JsonString(*r.address);
            json += '}';
        }
        PrintLine(json + "]}");
    }

    // The members that say where, those set, and the reason.
    void Failed(const RecordKey& key, const std::string& reason) override
    {
        std::string json = "{";
        if (m_schema == RecordSchema::Fields || m_schema == RecordSchema::MailFindings) {
            json += MailKey(key);
        } else {
            json += "\"line\":" + InputNumber(key.where) + ",";
            if (key.field) json += "\"field\":" + JsonString(*key.field) + ",";
        }
        PrintLine(json + "\"error\":" + JsonString(reason) + "}");
    }

    void EndOfFile() override { FlushOutputOrEnd(); }

private:
    // The members that say where a record of mail came from, those set,
    // each with a comma after it.
    static std::string MailKey(const RecordKey& key)
    {
        std::string json;
        if (key.file) json += "\"file\":" + JsonString(*key.file) + ",";
        if (key.message) json += "\"message\":" + std::to_string(*key.message) + ",";
        if (key.offset) json += "\"offset\":" + std::to_string(*key.offset) + ",";
        if (key.messageId) json += "\"message_id\":" + JsonString(*key.messageId) + ",";
        if (key.subject) json += "\"subject\":" + JsonString(*key.subject) + ",";
        if (key.date) json += "\"date\":" + JsonString(*key.date) + ",";
        if (key.field) json += "\"field\":" + JsonString(*key.field) + ",";
        if (key.line) json += "\"line\":" + std::to_string(*key.line) + ",";
        return json;
    }

    RecordSchema m_schema;
};

// Addresses: the address of each recipient (check: of each flagged one,
// once however many rules it broke), one a line; with unique each address
// once in the run.
class AddressWriter : public RecordWriter {
public:
    explicit AddressWriter(bool unique) : m_unique(unique) {}

    void Recipients(const RecordKey&, const RecipientStore& recipients) override
    {
        RecipientStore::Reader reader(recipients);
        Recipient r;
        while (reader.Next(&r)) {
            if (r.address && (!m_unique || m_seen.First(*r.address))) PrintLine(EscapeControls(*r.address));
        }
    }

    void Findings(const RecordKey&, const std::vector<Recipient>& recipients,
                  const std::vector<CheckFinding>& findings) override
    {
        size_t lastRecipient = SIZE_MAX;
        for (const CheckFinding& f : findings) {
            const Recipient& r = recipients[f.recipient];
            if (f.recipient == lastRecipient || !r.address) continue;
            lastRecipient = f.recipient;
            if (!m_unique || m_seen.First(*r.address)) PrintLine(*r.address);
        }
    }

    void Failed(const RecordKey&, const std::string&) override {}
    void EndOfFile() override { FlushOutputOrEnd(); }

private:
    bool m_unique;
    UniqueAddresses m_seen;
};

// The table of parse: one per input, after a blank line from the one
// before, titled with the field's name where there is one.
class LinesTableWriter : public RecordWriter {
public:
    void Recipients(const RecordKey& key, const RecipientStore& recipients) override
    {
        Title(key);
        if (recipients.Empty()) {
            PrintLine("(no recipients)");
            return;
        }
        TableWriter table({"#", "Display name", "Type", "Address"});
        RecipientStore::Reader reader(recipients);
        Recipient r;
        for (size_t i = 0; reader.Next(&r); ++i)
            table.Add({std::to_string(i), Cell(r.displayName), Cell(r.addressType), Cell(r.address)});
        table.Finish();
    }

    void Findings(const RecordKey&, const std::vector<Recipient>&, const std::vector<CheckFinding>&) override {}

    void Failed(const RecordKey& key, const std::string& reason) override
    {
        Title(key);
        PrintLine("(failed: " + EscapeControls(reason) + ")");
    }

    void EndOfFile() override {}

private:
    void Title(const RecordKey& key)
    {
        if (!m_bFirst) PrintLine("");
        m_bFirst = false;
        if (key.field) PrintLine(EscapeControls(*key.field) + ":");
    }

    bool m_bFirst = true;
};

// The tables of headers: one per message, titled with its file, index and
// offset, a row per recipient; printed a window at a time (TableWriter), so
// a header of any length takes bounded memory. A message's table is done
// before the next one's first parse prints anything.
class FieldsTableWriter : public RecordWriter {
public:
    void Starting(const RecordKey& key) override
    {
        if (m_table && key.message != m_tableMessage) Flush();
    }

    void Recipients(const RecordKey& key, const RecipientStore& recipients) override
    {
        const std::string field = EscapeControls(key.field.value_or(std::string()));
        if (recipients.Empty()) AddRow({field, "-", "(no recipients)"}, key);
        RecipientStore::Reader each(recipients);
        Recipient r;
        for (size_t i = 0; each.Next(&r); ++i)
            AddRow({field, std::to_string(i), Cell(r.displayName), Cell(r.addressType), Cell(r.address)}, key);
    }

    void Findings(const RecordKey&, const std::vector<Recipient>&, const std::vector<CheckFinding>&) override {}

    // A field that failed is a row that says so; a file that could not be
    // opened has none (its message is on standard error).
    void Failed(const RecordKey& key, const std::string& reason) override
    {
        if (!key.message) return;
        AddRow({EscapeControls(key.field.value_or(std::string())), "-", "(failed: " + EscapeControls(reason) + ")"},
               key);
    }

    void EndOfFile() override { Flush(); }

private:
    void Flush()
    {
        if (!m_table) return;
        m_table->Finish();
        m_table.reset();
        std::fflush(stdout);
    }

    void AddRow(std::vector<std::string> row, const RecordKey& key)
    {
        if (m_table && key.message != m_tableMessage) Flush();
        if (!m_table) {
            m_tableMessage = key.message;
            std::string title = EscapeControls(key.file.value_or(std::string())) + ", message " +
                                std::to_string(key.message.value_or(0)) + " at byte " +
                                std::to_string(key.offset.value_or(0));
            if (key.messageId) title += ", Message-ID " + EscapeControls(*key.messageId);
            if (key.subject) title += "\nSubject: " + EscapeControls(*key.subject);
            if (key.date) title += "\nDate: " + EscapeControls(*key.date);
            if (!m_bFirstTable) title.insert(0, "\n");
            m_bFirstTable = false;
            m_table.emplace(std::vector<std::string>{"Field", "#", "Display name", "Type", "Address"}, std::move(title),
                            [this]() {
                                if (m_beforePrint) m_beforePrint();
                            });
        }
        m_table->Add(std::move(row));
    }

    std::optional<TableWriter> m_table;
    std::optional<uint64_t> m_tableMessage;
    bool m_bFirstTable = true;
};

// The table of check: one for the run, a row per finding and per failed
// input, printed at the end (nothing when nothing is flagged).
class FindingsTableWriter : public RecordWriter {
public:
    void Recipients(const RecordKey&, const RecipientStore&) override {}

    void Findings(const RecordKey& key, const std::vector<Recipient>& recipients,
                  const std::vector<CheckFinding>& findings) override
    {
        for (const CheckFinding& f : findings) {
            const Recipient& r = recipients[f.recipient];
            m_rows.push_back({key.where, std::to_string(f.recipient), f.reason, ShowInvisible(Cell(f.evidence)),
                              ShowInvisible(Cell(r.displayName)), ShowInvisible(Cell(r.address))});
        }
    }

    void Failed(const RecordKey& key, const std::string& reason) override
    {
        m_rows.push_back({key.where, "-", "error", ShowInvisible(Cell(reason)), ShowInvisible(Cell(std::nullopt)),
                          ShowInvisible(Cell(std::nullopt))});
    }

    void EndOfFile() override {}

    void Finish() override
    {
        if (m_rows.empty()) return;
        m_rows.insert(m_rows.begin(), {"Input", "#", "Reason", "Evidence", "Display name", "Address"});
        PrintRows(m_rows);
    }

private:
    std::vector<std::vector<std::string>> m_rows;
};

}  // namespace

std::unique_ptr<RecordWriter> MakeRecordWriter(OutputForm form, RecordSchema schema, bool fieldColumn, bool unique)
{
    switch (form) {
    case OutputForm::Csv:
    case OutputForm::Tsv: return std::make_unique<DelimitedWriter>(form == OutputForm::Csv, schema, fieldColumn);
    case OutputForm::Json: return std::make_unique<JsonWriter>(schema);
    case OutputForm::Addresses: return std::make_unique<AddressWriter>(unique);
    case OutputForm::Table: break;
    }
    switch (schema) {
    case RecordSchema::Lines: return std::make_unique<LinesTableWriter>();
    case RecordSchema::Fields: return std::make_unique<FieldsTableWriter>();
    case RecordSchema::Findings:
    case RecordSchema::MailFindings: break;
    }
    return std::make_unique<FindingsTableWriter>();
}
