// HeadersCommand.cpp: `recipline headers`, the address fields of mail
// messages, mbox files and maildir folders, in every output form. Files
// are read as streams (MailInputs.h): memory stays bounded by a message's
// header, whatever the file's size.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "Commands.h"
#include "HeaderReader.h"
#include "MailInputs.h"
#include "MailText.h"
#include "OutputForms.h"
#include "RecordWriter.h"
#include "Terminal.h"

namespace {

const char kHelp[] =
    "Usage: recipline headers [--mbox] [--fields LIST] [--output FORM] [--json] [--unique]\n"
    "                         [--raw] [--quiet] [FILE...]\n"
    "\n"
    "Reads the header of the message in each FILE (standard input when none is\n"
    "given, or -), or with --mbox every message of each mbox FILE, and parses\n"
    "every address field: From, Sender, Reply-To, To, Cc, Bcc and their\n"
    "Resent- forms. A FILE that is gzip-compressed is read uncompressed, known\n"
    "by its first bytes whatever its name. A FILE that is a maildir folder (one\n"
    "holding cur/ or new/) gives each file of cur/ and new/ as a message, in the\n"
    "order of the files' names. Lines may end in CRLF or LF; folded fields are\n"
    "unfolded; bytes from 0x80 up are kept. Encoded words in display names and\n"
    "comments are decoded as 'recipline parse' decodes them, and texts are\n"
    "written in UTF-8.\n"
    "\n"
    "Every record says where it came from: the file (in a maildir, the\n"
    "message's own file), the message's number in it (from 1), the byte offset\n"
    "where the message begins (in the uncompressed file; 0 in a maildir), and\n"
    "its Message-ID when it has one. The table form gives one table per\n"
    "message, under a line naming these, with one row per recipient: field,\n"
    "index in the field, display name, address type and address. A message\n"
    "without address fields shows nothing. A table of more than 4096 rows is\n"
    "lined up 4096 rows at a time, as 'recipline parse' lines up its tables.\n"
    "\n"
    "Options:\n"
    "  --mbox         each FILE is an mbox file: a message begins at a line\n"
    "                 starting \"From \" that is the file's first or follows an\n"
    "                 empty line; \">From \" lines are left as they are. A file\n"
    "                 whose first line is neither a \"From \" line nor a header\n"
    "                 field (an empty file, a text file, data that is no mail,\n"
    "                 compressed or not) is no mailbox: an error\n"
    "  --fields LIST  the fields to parse instead, named in a comma-separated\n"
    "                 LIST in any case ('To,Cc'); may be repeated. Subject and\n"
    "                 Date are not parsed: named here, each record carries its\n"
    "                 message's, decoded (the address fields are parsed when\n"
    "                 no other field is named)\n"
    "  --output FORM  table (the default), json (as --json), csv, tsv or\n"
    "                 addresses: csv and tsv write a header record, then one\n"
    "                 record per recipient (one for a field without any):\n"
    "                 file,message,offset,message_id[,subject][,date],field,\n"
    "                 line,recipient,display_name,address_type,address,error,\n"
    "                 as 'recipline parse --output csv' writes them; addresses\n"
    "                 writes each recipient's address alone, one a line\n"
    "  --unique       with --output addresses, each address once (the domain\n"
    "                 compared without regard to case)\n"
    "  --json         one JSON object per field instead:\n"
    "                 {\"file\":\"..\",\"message\":N,\"offset\":N,\"message_id\":\"..\",\n"
    "                 \"field\":\"To\",\"recipients\":[..]} with the recipients as\n"
    "                 'recipline parse --json' writes them (message_id only\n"
    "                 when the message has one; subject and date when asked)\n"
    "  --raw          no decoding and no conversion of the texts\n"
    "  --quiet        drop what the library prints on standard output instead\n"
    "                 of sending it to standard error\n"
    "\n"
    "When standard error is a terminal it shows how far each file has been read.\n"
    "A file is read to its real end, as cat reads it: one that grows while it is\n"
    "read is read on past the size it had when it was opened.\n";

struct HeadersRun {
    Session* pSession;
    MailText* pMail;
    RecordWriter* pWriter;
    MailInputs* pInputs;
    int status = kExitOk;

    void ShowField(HeaderField& field, const RecordKey& key, RecipientStore* pRecipients)
    {
        const std::string& where = key.where;
        if (field.tooLong) {
            pInputs->ClearProgress();
            Complain(where + ": the " + field.name + " field is longer than 16 MB; passed over");
            status = std::max(status, int(kExitInputFailed));
            pWriter->Failed(key, "the field is longer than 16 MB");
            return;
        }
        size_t zero = field.value.find('\0');
        if (zero != std::string::npos) {
            pInputs->ClearProgress();
            Complain(where + ": holds a zero byte; the library sees only the text before it");
            field.value.resize(zero);
        }
        // What the form holds of the records before is written before
        // this parse prints anything.
        pWriter->Starting(key);
        if (pSession->Where() == LibraryOutput::ToStderr) pInputs->ClearProgress();
        if (!pMail->ParseRecipients(field.value, where, pRecipients, &status)) {
            pWriter->Failed(key, pMail->LastFailure());
            return;
        }
        pWriter->Recipients(key, *pRecipients);
    }

    void ShowMessage(MailMessage& message)
    {
        RecipientStore recipients;
        for (HeaderField& field : message.fields) {
            const RecordKey key = pInputs->KeyOf(message, field);
            // A field the command has not the memory for still has its record.
            if (!SurvivedOutOfMemory([&]() { ShowField(field, key, &recipients); }, key.where, &status,
                                     [this]() { pInputs->ClearProgress(); })) {
                recipients.Clear();
                pWriter->Failed(key, OutOfMemoryReason());
            }
            recipients.Clear();
        }
    }
};

int RunHeaders(const CommandLine& cmd, Session& session)
{
    HeadersRun run;
    std::vector<std::string> fields;
    for (const std::string& list : cmd.Values("--fields")) {
        std::vector<std::string> names = SplitFieldNames(list);
        fields.insert(fields.end(), names.begin(), names.end());
    }
    if (cmd.Has("--fields") && fields.empty()) {
        Complain("--fields takes field names, such as To,Cc; try 'recipline headers --help'");
        return kExitUsage;
    }
    OutputForm form = cmd.Has("--json") ? OutputForm::Json : OutputForm::Table;
    if (cmd.Has("--output") && !ReadOutputForm(cmd.Value("--output", ""), &form)) {
        Complain("--output takes table, json, csv, tsv or addresses; try 'recipline headers --help'");
        return kExitUsage;
    }
    const MailboxKind kind = cmd.Has("--mbox") ? MailboxKind::Mbox : MailboxKind::Message;
    if (!session.Open()) return kExitCallFailed;
    MailText mail(&session, cmd.Has("--raw"));
    run.pSession = &session;
    run.pMail = &mail;
    const std::unique_ptr<RecordWriter> writer =
        MakeRecordWriter(form, RecordSchema::Fields, true, cmd.Has("--unique"));
    run.pWriter = writer.get();
    MailInputs inputs(&mail, writer.get(), kind, fields);
    run.pInputs = &inputs;
    writer->SetOriginFields(inputs.WantsSubject(), inputs.WantsDate());
    writer->Begin();

    std::vector<std::string> files = cmd.Positionals();
    if (files.empty()) files.push_back("-");
    inputs.Read(
        files, [&run](MailMessage& message) { run.ShowMessage(message); }, &run.status);
    return run.status;
}

}  // namespace

const Command kHeadersCommand = {
    "headers",
    "parse the address fields of mail messages and mailboxes",
    kHelp,
    {{"--mbox", false},
     {"--fields", true},
     {"--output", true},
     {"--json", false},
     {"--unique", false},
     {"--raw", false}},
    RunHeaders,
};
