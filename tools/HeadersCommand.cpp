// HeadersCommand.cpp: `recipline headers`, the address fields of mail
// messages and mbox files, as tables or as JSON lines. Files are read as
// streams (HeaderReader.h): memory stays bounded by a message's header,
// whatever the file's size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "Commands.h"
#include "HeaderReader.h"
#include "HostOs.h"
#include "InputOs.h"
#include "MailText.h"
#include "OutputForms.h"
#include "RecordWriter.h"
#include "Terminal.h"

namespace {

const char kHelp[] =
    "Usage: recipline headers [--mbox] [--fields LIST] [--output FORM] [--json] [--unique]\n"
    "                         [--case-sensitive] [--idn] [--raw] [--no-header] [--quiet]\n"
    "                         [--null] [FILE...]\n"
    "\n"
    "Reads the header of the message in each FILE (standard input when none is\n"
    "given, or -), or with --mbox every message of each mbox FILE, and parses\n"
    "every address field: From, Sender, Reply-To, To, Cc, Bcc and their\n"
    "Resent- forms. Lines may end in CRLF or LF; folded fields are unfolded;\n"
    "bytes from 0x80 up are kept. Encoded words in display names and comments\n"
    "are decoded as 'recipline parse' decodes them, and texts are written in\n"
    "UTF-8.\n"
    "\n"
    "The output is one table per message, under a line naming the file, the\n"
    "message's index (from 0) and the byte offset where it begins, with one\n"
    "row per recipient: field, index in the field, display name, address type\n"
    "and address. A message without address fields shows nothing. A table of\n"
    "more than 4096 rows is lined up 4096 rows at a time, as 'recipline parse'\n"
    "lines up its tables.\n"
    "\n"
    "Options:\n"
    "  --mbox, -m     each FILE is an mbox file: a message begins at a line\n"
    "                 starting \"From \" that is the file's first or follows an\n"
    "                 empty line; \">From \" lines are left as they are\n"
    "  --fields, -f LIST  the fields to parse instead, named in a comma-separated\n"
    "                 LIST in any case ('To,Cc'); may be repeated\n"
    "  --output, -o FORM  table (the default), json (as --json), csv, tsv or\n"
    "                 addresses: csv and tsv write a header record, then one\n"
    "                 record per recipient (one for a field without any):\n"
    "                 file,message,offset,field,line,recipient,display_name,\n"
    "                 address_type,address,error, as 'recipline parse\n"
    "                 --output csv' writes them; addresses writes each\n"
    "                 recipient's address alone, one a line\n"
    "  --unique, -u   with --output addresses, each address once, as it first\n"
    "                 came, by its canonical key (see 'recipline parse --help')\n"
    "  --case-sensitive  with --unique, local parts that differ in case are\n"
    "                 different addresses\n"
    "  --idn          domain labels in punycode (xn--) shown in Unicode where\n"
    "                 they pass the script rules of 'recipline check'\n"
    "  --json, -j     one JSON object per field instead, with the field's first\n"
    "                 line in the file:\n"
    "                 {\"file\":\"..\",\"message\":N,\"offset\":N,\"line\":N,\"field\":\"To\",\"recipients\":[..]}\n"
    "                 with the recipients as 'recipline parse --json' writes them\n"
    "  --raw          no decoding and no conversion of the texts\n"
    "  --no-header    no header record in CSV and TSV, no heading row in the\n"
    "                 tables (the line naming each message stays)\n"
    "  --quiet, -q    drop what the library prints on standard output instead\n"
    "                 of sending it to standard error\n"
    "  --null, -z     end each record with a zero byte instead of a line end\n"
    "                 (json, tsv and addresses)\n"
    "\n"
    "When standard error is a terminal it shows how far each file has been read.\n"
    "A file is read to its real end, as cat reads it: one that grows while it is\n"
    "read is read on past the size it had when it was opened.\n";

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

struct HeadersRun {
    Session* pSession;
    MailText* pMail;
    RecordWriter* pWriter;
    std::vector<std::string> fields;  // empty: the address fields
    int status = kExitOk;

    bool Wanted(const std::string& name) const
    {
        if (fields.empty()) return IsAddressField(name);
        for (const std::string& wanted : fields) {
            if (wanted.size() == name.size() &&
                std::equal(wanted.begin(), wanted.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return true;
        }
        return false;
    }

    static RecordKey KeyOf(const std::string& name, const HeaderField& field)
    {
        RecordKey key;
        key.where = name + ", line " + std::to_string(field.line);
        key.file = name;
        key.message = field.message;
        key.offset = field.offset;
        key.field = field.name;
        key.line = field.line;
        return key;
    }

    void ReadFile(const std::string& name, HeaderReader::Source source, std::FILE* file, HeaderInput input)
    {
        Progress progress(name, file);
        pMail->SetBeforeNote([&progress]() { progress.Clear(); });
        // What the library prints goes to standard error too, unless --quiet.
        const bool libraryWrites = pSession->Where() == LibraryOutput::ToStderr;
        HeaderReader reader(std::move(source), input);
        pWriter->SetBeforePrint([&progress]() { progress.Clear(); });
        RecipientStore recipients;
        auto showField = [&](HeaderField& field, const RecordKey& key) {
            const std::string& where = key.where;
            if (field.tooLong) {
                progress.Clear();
                Complain(where + ": the " + field.name + " field is longer than 16 MB; passed over");
                status = std::max(status, int(kExitInputFailed));
                pWriter->Failed(key, "the field is longer than 16 MB");
                return;
            }
            size_t zero = field.value.find('\0');
            if (zero != std::string::npos) {
                progress.Clear();
                Complain(where + ": holds a zero byte; the library sees only the text before it");
                field.value.resize(zero);
            }
            // What the form holds of the records before is written before
            // this parse prints anything.
            pWriter->Starting(key);
            if (libraryWrites) progress.Clear();
            if (!pMail->ParseRecipients(field.value, where, &recipients, &status)) {
                pWriter->Failed(key, pMail->LastFailure());
                return;
            }
            pWriter->Recipients(key, recipients);
        };
        HeaderField field;
        while (reader.Next(&field)) {
            progress.Update(reader.BytesRead());
            if (!Wanted(field.name)) continue;
            const RecordKey key = KeyOf(name, field);
            // A field the command has not the memory for still has its record.
            if (!SurvivedOutOfMemory([&]() { showField(field, key); }, key.where, &status,
                                     [&progress]() { progress.Clear(); })) {
                recipients.Clear();
                pWriter->Failed(key, OutOfMemoryReason());
            }
            recipients.Clear();
        }
        pWriter->EndOfFile();
        pWriter->SetBeforePrint(nullptr);
        pMail->SetBeforeNote(nullptr);
        if (reader.ReadFailed()) {
            progress.Clear();
            Complain(name + ": cannot read it to the end");
            status = std::max(status, int(kExitInputFailed));
        }
    }
};

int RunHeaders(const CommandLine& cmd, Session& session)
{
    HeadersRun run;
    for (const std::string& list : cmd.Values("--fields")) {
        std::vector<std::string> names = SplitFieldNames(list);
        run.fields.insert(run.fields.end(), names.begin(), names.end());
    }
    if (cmd.Has("--fields") && run.fields.empty()) {
        Complain("--fields takes field names, such as To,Cc; try 'recipline headers --help'");
        return kExitUsage;
    }
    OutputForm form = cmd.Has("--json") ? OutputForm::Json : OutputForm::Table;
    if (cmd.Has("--output") && !ReadOutputForm(cmd.Value("--output", ""), &form)) {
        Complain("--output takes table, json, csv, tsv or addresses; try 'recipline headers --help'");
        return kExitUsage;
    }
    RecordLayout layout;
    if (!ReadRecordLayout(cmd, form, "headers", &layout)) return kExitUsage;
    const HeaderInput input = cmd.Has("--mbox") ? HeaderInput::Mbox : HeaderInput::Message;
    if (!session.Open()) return kExitCallFailed;
    MailText mail(&session, cmd.Has("--raw"));
    run.pSession = &session;
    run.pMail = &mail;
    AddressOptions addresses;
    addresses.unique = cmd.Has("--unique");
    addresses.caseSensitive = cmd.Has("--case-sensitive");
    addresses.idn = cmd.Has("--idn");
    const std::unique_ptr<RecordWriter> writer = MakeRecordWriter(form, RecordSchema::Fields, true, addresses, layout);
    run.pWriter = writer.get();
    writer->Begin();

    std::vector<std::string> files = cmd.Positionals();
    if (files.empty()) files.push_back("-");
    for (const std::string& name : files) {
        if (name == "-") {
            run.ReadFile(name, ReadStandardInput, nullptr, input);
            continue;
        }
        std::string error;
        std::FILE* file = OpenInputFile(name, &error);
        if (!file) {
            Complain(name + ": cannot open it: " + error);
            run.status = std::max(run.status, int(kExitInputFailed));
            RecordKey key;
            key.where = name;
            key.file = name;
            writer->Failed(key, "cannot open it: " + error);
            continue;
        }
        auto source = [file](char* buf, size_t n) -> long {
            size_t got = std::fread(buf, 1, n, file);
            if (got == 0 && std::ferror(file)) return -1;
            return static_cast<long>(got);
        };
        run.ReadFile(name, source, file, input);
        std::fclose(file);
    }
    return run.status;
}

}  // namespace

const Command kHeadersCommand = {
    "headers",
    "parse the address fields of mail messages and mbox files",
    kHelp,
    {{"--mbox", false, 'm'},
     {"--fields", true, 'f'},
     {"--output", true, 'o', kOutputFormWords},
     {"--json", false, 'j'},
     {"--unique", false, 'u'},
     {"--case-sensitive", false},
     {"--idn", false},
     {"--raw", false},
     {"--no-header", false}},
    RunHeaders,
    true,
};
