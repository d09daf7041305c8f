// CheckCommand.cpp: `recipline check`, the recipients of each line that
// look like someone they are not (Check.h), in every output form.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "Check.h"
#include "CheckScripts.h"
#include "Commands.h"
#include "MailInputs.h"
#include "MailText.h"
#include "OutputForms.h"
#include "RecordWriter.h"

namespace {

// Parses each input line, header field or mail field into recipients, looks for ones that pose as
// someone else, and writes what it finds as records in the chosen output form. RunCheck settles
// the options first, then opens the session and builds one writer. Three kinds of reader feed the
// same chain of lambdas, which parses a text, checks its recipients and writes a record under a
// key saying where the text came from. A failed input gets a record of its own and the run goes
// on. The exit status is shared by readers and lambdas, and is raised along the way.
const char kHelp[] =
    "Usage: recipline check [--output FORM] [--json] [--unique] [--header] [--raw]\n"
    "                       [--quiet] [LINE...]\n"
    "       recipline check --message|--mbox [--fields LIST] [OPTIONS] [FILE...]\n"
    "\n"
    "Parses each recipient LINE, or each line of standard input when none is\n"
    "given (- alone stands for standard input), as 'recipline parse' does,\n"
    "encoded words decoded, and reports each recipient that looks like someone\n"
    "it is not, with a reason and the text that gave it away. With --message or\n"
    "--mbox it reads the address fields of mail instead, as 'recipline headers'\n"
    "reads them: messages, mbox files (gzip-compressed too) and maildir folders.\n"
    "\n"
    "\n"
    "  name-address       the display name holds an address other than the\n"
    "                     recipient's own: \"bob@bank.com\" <evil@x.com>, its @\n"
    "                     perhaps a look-alike (fullwidth, small)\n"
    "  extra-address      the line held a second address for one recipient,\n"
    "                     which the library could keep only in the name after\n"
    "                     a syntax error: bob@bank.com <evil@x.com>\n"
    "  quoted-local-part  a quoted local part holds @, < or >:\n"
    "                     \"a@bank.com\"@evil.com\n"
    "  several-at         the address holds more than one @\n"
    "  invisible          an invisible or direction-changing character in the\n"
    "                     name or address (Unicode's default ignorable code\n"
    "                     points and bidirectional controls, the Braille\n"
    "                     blank); in a name not a joiner after a virama or\n"
    "                     between joining letters, nor a zero width space\n"
    "                     between letters of a script written without spaces\n"
    "  mixed-script       a word of the name or address mixes scripts, as\n"
    "                     look-alikes do (Latin with Cyrillic or Greek): below\n"
    "                     the \"highly restrictive\" level of Unicode's rules\n"
    "                     (one script, or Latin with Han, Kana or Hangul,\n"
    "                     passes)\n"
    "  punycode-mixed-script\n"
    "                     a domain label in punycode (xn--) whose Unicode form\n"
    "                     mixes scripts\n"
    "  punycode-look-alike\n"
    "                     a punycode label wholly in another script that looks\n"
    "                     like an ASCII one: xn--80ak6aa92e (Cyrillic \"apple\"),\n"
    "                     from Unicode's confusable data\n"
    "  unicode-look-alike a domain label written in Unicode, wholly in another\n"
    "                     script, that looks like an ASCII one (Cyrillic paypal)\n"
    "  dropped-address    an address in the line that the library kept in no\n"
    "                     recipient: alice@x.org(<bob@y.org> (readers differ)\n"
    "  encoded-address    an address holding encoded words, which some readers\n"
    "                     decode and show: =?utf-8?b?...?=@evil.com\n"
    "  undecoded-word     an encoded word in the name that does not decode (bad\n"
    "                     UTF-8, an unknown charset, stray padding), which\n"
    "                     lenient readers show all the same; the name as they\n"
    "                     show it is checked too (not with --raw)\n"
    "\n"
    "Output (--output FORM):\n"
    "  table      one table for the run, one row per finding: the input, the\n"
    "             recipient's index, reason, evidence, display name, address\n"
    "             (nothing when nothing is flagged); a failed input is a row\n"
    "             with reason 'error'\n"
    "  json       one object per input, always: {\"line\":N,\"findings\":[{\"recipient\":0,\n"
    "             \"reason\":\"..\",\"evidence\":\"..\",\"display_name\":\"..\",\"address_type\":\"..\",\n"
    "             \"address\":\"..\"}]}, or {\"line\":N,\"error\":\"..\"} (--json for short)\n"
    "  csv, tsv   a header record, then one record per finding:\n"
    "             line,recipient,reason,evidence,display_name,address_type,address\n"
    "  addresses  the address of each flagged recipient, one a line\n"
    "N is the number of the argument or of the line of standard input, from 1.\n"
    "A record of mail says where it came from instead of line, as 'recipline\n"
    "headers' says it: file, message (from 1), offset, message_id (when the\n"
    "message has one), field and line (of the field in the file), with subject\n"
    "and date when --fields names them.\n"
    "\n"
    "Options:\n"
    "  --unique   with --output addresses, each address once (the domain\n"
    "             compared without regard to case)\n"
    "  --header   each LINE is a header field with its name and folded lines,\n"
    "             'From: \"bob@bank.com\" <evil@x.com>', as 'recipline parse\n"
    "             --header' reads it; on standard input each field with its\n"
    "             continuation lines is one input, named by its first line\n"
    "  --message  each FILE is a message (.eml) or a maildir folder\n"
    "  --mbox     each FILE is an mbox file or a maildir folder ('recipline\n"
    "             headers --help' says what is no mailbox)\n"
    "  --fields LIST\n"
    "             with --message or --mbox, the fields to check instead of the\n"
    "             address fields, as 'recipline headers --fields' takes them\n"
    "  --raw      no decoding and no conversion of the texts\n"
    "  --quiet    drop what the library prints (PARSE ERROR lines, echoed\n"
    "             bytes) instead of showing it on standard error\n"
    "\n"
    "Exit status: 0 nothing flagged; 1 something flagged, or an input failed;\n"
    "2 usage; 3 standard output could not be written.\n";

// Works in a fixed order: usage errors return before the session opens or the writer begins, and
// once Begin has run no path returns early, so Finish closes the output even when inputs failed.
int RunCheck(const CommandLine& cmd, Session& session)
{
    OutputForm form = OutputForm::Table;
    if (cmd.Has("--output") && !ReadOutputForm(cmd.Value("--output", ""), &form)) {
        Complain("--output takes table, json, csv, tsv or addresses; try 'recipline check --help'");
        return kExitUsage;
    }
    // Applied after --output has been read, so "--output csv --json" gives JSON, while an unknown
    // form beside --json is still refused.
    if (cmd.Has("--json")) form = OutputForm::Json;
    const bool mailInput = cmd.Has("--message") || cmd.Has("--mbox");
    std::vector<std::string> fields;
    // Repeated --fields options add up: "--fields To,Cc --fields From" checks three fields.
    for (const std::string& list : cmd.Values("--fields")) {
        std::vector<std::string> names = SplitFieldNames(list);
        fields.insert(fields.end(), names.begin(), names.end());
    }
    // Emptiness is tested together with Has, since an empty list is normal when --fields is
    // absent. A --fields that yields no name is refused rather than taken as a request for the
    // default address fields.
    if (cmd.Has("--fields") && (fields.empty() || !mailInput)) {
        Complain("--fields takes field names, such as To,Cc, with --message or --mbox; try 'recipline check --help'");
        return kExitUsage;
    }
    if (mailInput && (cmd.Has("--header") || (cmd.Has("--message") && cmd.Has("--mbox")))) {
        Complain("--message, --mbox and --header each take inputs of their own; try 'recipline check --help'");
        return kExitUsage;
    }
    if (!session.Open()) return kExitCallFailed;
    MailText mail(&session, cmd.Has("--raw"));
    int status = kExitOk;
    bool flagged = false;
    // The schema has to fit the keys used below: mail records carry the origin that KeyOf fills
    // in, the others only a place in the arguments or standard input.
    const std::unique_ptr<RecordWriter> writer = MakeRecordWriter(
        form, mailInput ? RecordSchema::MailFindings : RecordSchema::Findings, false, cmd.Has("--unique"));
    // Testing --mbox alone is enough, as --message and --mbox together were refused above. The
    // object is built for plain lines too, because the lambdas below call its ClearProgress in
    // every mode.
    MailInputs inputs(&mail, writer.get(), cmd.Has("--mbox") ? MailboxKind::Mbox : MailboxKind::Message, fields);
    // Has to come before Begin: csv and tsv open with a header record, and whether subject and
    // date belong to a record's origin must be known by then.
    writer->SetOriginFields(inputs.WantsSubject(), inputs.WantsDate());
    writer->Begin();
    auto checkText = [&](const std::string& text, const RecordKey& key) {
        std::vector<Recipient> recipients;
        // The parse gets the status to raise by itself, so this branch only writes the record. The
        // failure text is fetched at once, before another parse can replace it.
        if (!mail.ParseRecipients(text, key.where, &recipients, &status)) {
            writer->Failed(key, mail.LastFailure());
            return;
        }
        // The syntax errors are those of the parse just made, so no other parse may come between
        // the two calls. The last argument tells the rules whether the names were decoded, which
        // --raw turns off.
        std::vector<CheckFinding> findings =
            CheckRecipients(recipients, text, session.LibrarySyntaxErrors(), !cmd.Has("--raw"));
        if (!findings.empty()) flagged = true;
        // Called with an empty list as well, because the JSON form owes one object to every input,
        // flagged or not.
        writer->Findings(key, recipients, findings);
    };
    // An input the command has not the memory for still has its record.
    auto checkKeyed = [&](const std::string& text, const RecordKey& key) {
        // The key is made outside the guarded call, so it is still there to label the failure
        // record when memory runs out halfway through a text.
        if (!SurvivedOutOfMemory([&]() { checkText(text, key); }, key.where, &status,
                                 [&inputs]() { inputs.ClearProgress(); }))
            writer->Failed(key, OutOfMemoryReason());
    };
    // Leaves the status alone; the caller raises it.
    auto failed = [&](const std::string& where, const std::string& reason) {
        RecordKey key;
        key.where = where;
        writer->Failed(key, reason);
    };
    auto checkInput = [&](const std::string& text, const std::string& where) {
        RecordKey key;
        key.where = where;
        checkKeyed(text, key);
    };
    if (mailInput) {
        std::vector<std::string> files = cmd.Positionals();
        if (files.empty()) files.push_back("-");
        inputs.Read(
            files,
            [&](MailMessage& message) {
                // Each field is an input of its own: a message with From, To and Cc is checked
                // three times under three keys, and an unusable field does not keep the others
                // from being read.
                for (const HeaderField& field : message.fields) {
                    const RecordKey key = inputs.KeyOf(message, field);
                    std::string value, reason;
                    // The search covers the whole std::string, so it finds a zero byte at which a
                    // C string would end.
                    if (field.tooLong || field.value.find('\0') != std::string::npos) inputs.ClearProgress();
                    if (!UsableFieldValue(field, key.where, &value, &reason)) {
                        // Taking the maximum means a later, milder failure cannot lower a status
                        // already set higher.
                        status = std::max(status, int(kExitInputFailed));
                        writer->Failed(key, reason);
                        continue;
                    }
                    // Skips checkInput, which would build a new key from the place alone and lose
                    // the message's origin.
                    checkKeyed(value, key);
                }
            },
            &status);
    } else if (cmd.Has("--header")) {
        ForEachHeaderField(cmd.Positionals(), [&](const HeaderField& field, const std::string& where) {
            std::string value, reason;
            if (!UsableFieldValue(field, where, &value, &reason)) {
                status = std::max(status, int(kExitInputFailed));
                failed(where, reason);
                // Ends this field only, as continue does in the mail loop.
                return;
            }
            checkInput(value, where);
        });
    } else {
        ForEachInput(cmd.Positionals(), [&](const InputLine& line) { checkInput(line.text, line.where); });
    }
    session.SetInput(std::string());
    writer->Finish();
    // Findings count only here, after all input: a clean status of 0 becomes 1, and a higher one
    // stays.
    if (flagged) status = std::max(status, int(kExitInputFailed));
    return status;
}

}  // namespace

// The flag beside each option is true where RunCheck reads a value, for --output and --fields; the
// rest are only tested for presence.
const Command kCheckCommand = {
    "check",
    "report the recipients that look like someone they are not",
    kHelp,
    {{"--output", true},
     {"--json", false},
     {"--unique", false},
     {"--header", false},
     {"--message", false},
     {"--mbox", false},
     {"--fields", true},
     {"--raw", false}},
    RunCheck,
};
