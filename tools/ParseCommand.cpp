// ParseCommand.cpp: `recipline parse`, the recipients of each line (or of
// each header field) as a table or as JSON.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Commands.h"
#include "HeaderReader.h"
#include "MailText.h"
#include "OutputForms.h"
#include "RecordWriter.h"

namespace {

// Holds the parse command: its help text, the function that runs it and the entry that ties both
// to the option list. A run settles the output form and record layout first, then opens the
// session, then sends each input through MailText into one shared RecipientStore and on to the
// RecordWriter. An input that fails goes to the writer as a failed record, and the run goes on
// with the next one. The exit status is gathered in one variable that the steps update through a
// pointer or raise directly.
const char kHelp[] =
    "Usage: recipline parse [--output FORM] [--json] [--unique] [--case-sensitive]\n"
    "                       [--idn] [--header] [--raw] [--no-header] [--quiet]\n"
    "                       [--strict] [--null] [LINE...]\n"
    "\n"
    "Parses each recipient LINE, or each line of standard input when none is\n"
    "given, and prints its recipients as a table: the index (from 0, as the\n"
    "list counts), display name, address type and address.\n"
    "\n"
    "Texts are UTF-8. Encoded words of mail headers in display names and\n"
    "comments, quoted or not (=?UTF-8?B?SsO8cmdlbg==?=, =?ISO-8859-1?Q?Andr=E9?=),\n"
    "are decoded once the line is parsed, so the recipients are those of the\n"
    "line as written; a word that cannot be decoded stays as written, with a\n"
    "note on standard error.\n"
    "\n"
    "A property that is not set shows as -. A value is shown in double quotes,\n"
    "with the escapes \\\" \\\\ \\t \\n \\r \\xNN, when it is empty, begins or ends\n"
    "with a blank, holds a control character, is - itself or begins with a\n"
    "double quote; any other value is shown as it is. A line without recipients\n"
    "shows (no recipients); the tables of several lines are set apart by a blank\n"
    "line. Columns line up by the cells a terminal shows (two for a wide East\n"
    "Asian character, none for a combining mark); a table of more than 4096\n"
    "rows is lined up 4096 rows at a time, each block at least as wide as the\n"
    "one before, so that memory stays bounded.\n"
    "\n"
    "No control character (C0, DEL, C1, or a byte 0x80 to 0x9F that is no\n"
    "UTF-8) reaches a terminal as it is: the table, TSV, the addresses form and\n"
    "the messages on standard error write \\t \\n \\r or \\xNN for each of its\n"
    "bytes; JSON has escapes of its own, and CSV carries every byte as it is.\n"
    "\n"
    "Every input has its record in the output, in order: one that failed shows\n"
    "(failed: REASON) in a table, {\"line\":N,\"error\":\"REASON\"} in JSON, and a\n"
    "record with the error column in CSV and TSV; N is the number of the\n"
    "argument or line, from 1. The reason goes to standard error too.\n"
    "\n"
    "Options:\n"
    "  --output, -o FORM  table (the default), json, csv, tsv or addresses:\n"
    "            csv and tsv write a header record, then one record per\n"
    "            recipient: line,recipient,display_name,address_type,address,error\n"
    "            (field after line with --header), one record with no\n"
    "            recipient for a line without any; csv as RFC 4180 has it\n"
    "            (CRLF, quotes where needed, \"\" for an empty value, nothing for\n"
    "            one not set), tsv with \\t \\n \\r \\\\ \\xNN escapes; addresses\n"
    "            writes each recipient's address alone, one a line\n"
    "  --unique, -u  with --output addresses, each address once, as it first\n"
    "            came: two are the same when their canonical keys are: the\n"
    "            domain in any case and in either form of IDNA (Unicode or\n"
    "            xn--), the local part in any case, as mail tools take it,\n"
    "            both in Unicode NFC\n"
    "  --case-sensitive  with --unique, local parts that differ in case are\n"
    "            different addresses (RFC 5321 leaves their case to the\n"
    "            receiving system)\n"
    "  --idn     domain labels in punycode (xn--) shown in Unicode, in every\n"
    "            form, where the label passes the script rules of 'recipline\n"
    "            check'; one that mixes scripts or looks like an ASCII label\n"
    "            stays in punycode\n"
    "  --json, -j  --output json: one JSON object per line, with the input's\n"
    "            number and only the properties that are set:\n"
    "            {\"line\":1,\"recipients\":[{\"display_name\":\"..\",\"address_type\":\"..\",\"address\":\"..\"}]}\n"
    "            Strings hold the characters themselves; a byte that is not\n"
    "            UTF-8 is written \\udc80 to \\udcff (0xDC00 plus its value), so\n"
    "            that 'recipline format --from-json' reads back the same bytes.\n"
    "  --header, -H  each LINE is a header field with its name, 'To: Ann <a@x>',\n"
    "            perhaps folded onto further lines that begin with a blank; on\n"
    "            standard input each field with its continuation lines is one\n"
    "            input. The field is unfolded, its value parsed, and its name\n"
    "            shown above the table (\"field\" in the JSON)\n"
    "  --no-header  no header record in CSV and TSV, no heading row in a table\n"
    "  --raw     no decoding and no conversion: each text goes to the library\n"
    "            as given, and its results are shown as it gives them\n"
    "  --quiet, -q  drop what the library prints on standard output (its PARSE ERROR\n"
    "            lines, bytes it echoes) instead of sending it to standard error,\n"
    "            each line after the input it came from\n"
    "  --strict  an input on which the library printed such lines fails (exit 1):\n"
    "            its record is a failed one, whose reason says what the library\n"
    "            printed, and standard error names the input, --quiet or not\n"
    "  --null, -z  end each record with a zero byte instead of a line end: json,\n"
    "            tsv and addresses, whose records are a line each (not the\n"
    "            table, nor csv, whose records may hold line ends)\n"
    "\n"
    "Exit status: 0 all went well; 1 an input failed; 2 usage; 3 standard\n"
    "output could not be written.\n";

// Options are checked before the session is opened, so a usage mistake ends the run with
// kExitUsage before any input is read. After that an input's failure never returns early; it shows
// only in its record and in the status returned at the end.
int RunParse(const CommandLine& cmd, Session& session)
{
    // This value stands only when --output is absent. With both options given, --output decides:
    // --json --output csv writes CSV.
    OutputForm form = cmd.Has("--json") ? OutputForm::Json : OutputForm::Table;
    // ReadOutputForm takes exact names, so "CSV" is refused. A new form needs its name in kForms,
    // in kOutputFormWords, in the message below and in the help text.
    if (cmd.Has("--output") && !ReadOutputForm(cmd.Value("--output", ""), &form)) {
        Complain("--output takes table, json, csv, tsv or addresses; try 'recipline parse --help'");
        return kExitUsage;
    }
    RecordLayout layout;
    if (!ReadRecordLayout(cmd, form, "parse", &layout)) return kExitUsage;
    const bool header = cmd.Has("--header");
    if (!session.Open()) return kExitCallFailed;
    // One MailText serves the whole run and keeps a pointer to the session, which RunParse's
    // caller owns and which outlives it.
    MailText mail(&session, cmd.Has("--raw"));
    // The lambdas below capture this by reference, and ParseRecipients and SurvivedOutOfMemory get
    // its address, so a failure at any depth reaches the value returned.
    int status = kExitOk;
    AddressOptions addresses;
    addresses.unique = cmd.Has("--unique");
    addresses.caseSensitive = cmd.Has("--case-sensitive");
    addresses.idn = cmd.Has("--idn");
    const std::unique_ptr<RecordWriter> writer = MakeRecordWriter(form, RecordSchema::Lines, header, addresses, layout);
    // Begin comes once, before the first Recipients or Failed call, even when there turns out to
    // be no input at all.
    writer->Begin();
    // A failed input keeps its place in the output, with its reason.
    auto failed = [&](const std::string& where, const std::optional<std::string>& field, const std::string& reason) {
        RecordKey key;
        key.where = where;
        key.field = field;
        writer->Failed(key, reason);
    };
    // The recipients of one input are held compactly and the list freed
    // before they are written.
    RecipientStore recipients;
    // Parses one text and hands the writer either its recipients or its failure. It is called only
    // through show, which guards it against running out of memory and clears the store afterwards.
    auto showParsed = [&](const std::string& text, const std::string& where, const std::optional<std::string>& field) {
        if (!mail.ParseRecipients(text, where, &recipients, &status)) {
            // LastFailure is read straight after the failed call, before another input is parsed
            // with the same MailText.
            failed(where, field, mail.LastFailure());
            return;
        }
        RecordKey key;
        key.where = where;
        key.field = field;
        writer->Recipients(key, recipients);
    };
    // An input the command has not the memory for still has its record.
    auto show = [&](const std::string& text, const std::string& where, const std::optional<std::string>& field) {
        // The parsing and the writing both run inside this guard. A parse that merely fails is
        // dealt with in showParsed and does not come here; false means that memory ran out.
        if (!SurvivedOutOfMemory([&]() { showParsed(text, where, field); }, where, &status)) {
            // The store may be partly filled at this point. It is emptied before the failed record
            // is made, since building that record needs memory too.
            recipients.Clear();
            failed(where, field, OutOfMemoryReason());
        }
        // The store is shared by all inputs, so it is emptied after each one, whether it was
        // written or failed, and the next input starts without its recipients.
        recipients.Clear();
    };
    // Without --header each argument or line is an input of its own, and the field is passed as
    // not set, which differs from a field with an empty name.
    if (!header) {
        ForEachInput(cmd.Positionals(), [&](const InputLine& line) { show(line.text, line.where, std::nullopt); });
        return status;
    }
    ForEachHeaderField(cmd.Positionals(), [&](const HeaderField& field, const std::string& where) {
        std::string value, reason;
        // A field with no usable value never reaches the library. It is reported here with the
        // reason just filled in, and the later fields are still read.
        if (!UsableFieldValue(field, where, &value, &reason)) {
            // An empty name is passed on as not set, so the record carries no field instead of one
            // with an empty name.
            failed(where, field.name.empty() ? std::nullopt : std::optional<std::string>(field.name), reason);
            // The status is only ever raised here: a success becomes an input failure, while a
            // higher status from an earlier input stays. The cast gives std::max two arguments of
            // the same type.
            status = std::max(status, int(kExitInputFailed));
            return;
        }
        // Only the value goes to the parser; the name travels beside it to the record, so "To" is
        // not taken for part of a recipient.
        show(value, where, field.name);
    });
    return status;
}

}  // namespace

// The flag after each option's name says whether it takes a value: only --output does, and
// RunParse reads it with Value, the others with Has. The words after 'o' serve the shells'
// completion.
const Command kParseCommand = {
    "parse",
    "show the recipients of each line: a table, JSON, CSV, TSV or addresses",
    kHelp,
    {{"--json", false, 'j'},
     {"--output", true, 'o', kOutputFormWords},
     {"--unique", false, 'u'},
     {"--case-sensitive", false},
     {"--idn", false},
     {"--header", false, 'H'},
     {"--raw", false},
     {"--no-header", false}},
    RunParse,
};
