// CheckCommand.cpp: `recipline check`, the recipients of each line that
// look like someone they are not (Check.h), in every output form.
#include <algorithm>
#include <cstdio>

#include "Check.h"
#include "CheckScripts.h"
#include "Commands.h"
#include "Json.h"
#include "MailText.h"
#include "OutputForms.h"
#include "Table.h"

namespace {

const char kHelp[] =
    "Usage: recipline check [--output FORM] [--json] [--unique] [--header] [--raw]\n"
    "                       [--quiet] [LINE...]\n"
    "\n"
    "Parses each recipient LINE, or each line of standard input when none is\n"
    "given (- alone stands for standard input), as 'recipline parse' does,\n"
    "encoded words decoded, and reports each recipient that looks like someone\n"
    "it is not, with a reason and the text that gave it away:\n"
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
    "\n"
    "Options:\n"
    "  --unique   with --output addresses, each address once (the domain\n"
    "             compared without regard to case)\n"
    "  --header   each LINE is a header field with its name and folded lines,\n"
    "             'From: \"bob@bank.com\" <evil@x.com>', as 'recipline parse\n"
    "             --header' reads it; on standard input each field with its\n"
    "             continuation lines is one input, named by its first line\n"
    "  --raw      no decoding and no conversion of the texts\n"
    "  --quiet    drop what the library prints (PARSE ERROR lines, echoed\n"
    "             bytes) instead of showing it on standard error\n"
    "\n"
    "Exit status: 0 nothing flagged; 1 something flagged, or an input failed;\n"
    "2 usage; 3 standard output could not be written.\n";

struct CheckRun {
    OutputForm form = OutputForm::Table;
    bool unique = false;
    UniqueAddresses seen;
    std::vector<std::vector<std::string>> rows;  // the table, printed at the end

    void Header()
    {
        const std::vector<std::optional<std::string>> names = {"line",         "recipient",    "reason", "evidence",
                                                               "display_name", "address_type", "address"};
        if (form == OutputForm::Csv) PrintText(CsvRecord(names));
        if (form == OutputForm::Tsv) PrintText(TsvRecord(names));
    }

    void Failed(const std::string& where, const std::string& reason)
    {
        Record(where, std::nullopt, "error", reason, nullptr);
        if (form == OutputForm::Json) {
            PrintLine("{\"line\":" + InputNumber(where) + ",\"error\":" + JsonString(reason) + "}");
        }
    }

    void Findings(const std::string& where, const std::vector<Recipient>& recipients,
                  const std::vector<CheckFinding>& findings)
    {
        if (form == OutputForm::Json) {
            std::string json = "{\"line\":" + InputNumber(where) + ",\"findings\":[";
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
            return;
        }
        size_t lastRecipient = SIZE_MAX;
        for (const CheckFinding& f : findings) {
            const Recipient& r = recipients[f.recipient];
            if (form == OutputForm::Addresses) {
                // Each flagged recipient once, however many rules it broke.
                if (f.recipient == lastRecipient || !r.address) continue;
                lastRecipient = f.recipient;
                if (!unique || seen.First(*r.address)) PrintLine(*r.address);
                continue;
            }
            Record(where, std::to_string(f.recipient), f.reason, f.evidence, &r);
        }
    }

    void Record(const std::string& where, const std::optional<std::string>& index, const std::string& reason,
                const std::string& evidence, const Recipient* pRecipient)
    {
        Recipient none;
        const Recipient& r = pRecipient ? *pRecipient : none;
        switch (form) {
        case OutputForm::Table:
            rows.push_back({where, index ? *index : "-", reason, ShowInvisible(Cell(evidence)),
                            ShowInvisible(Cell(r.displayName)), ShowInvisible(Cell(r.address))});
            break;
        case OutputForm::Csv:
        case OutputForm::Tsv: {
            std::vector<std::optional<std::string>> fields = {InputNumber(where), index,         reason,   evidence,
                                                              r.displayName,      r.addressType, r.address};
            PrintText(form == OutputForm::Csv ? CsvRecord(fields) : TsvRecord(fields));
            break;
        }
        default: break;
        }
    }

    void Finish()
    {
        if (form != OutputForm::Table || rows.empty()) return;
        rows.insert(rows.begin(), {"Input", "#", "Reason", "Evidence", "Display name", "Address"});
        PrintRows(rows);
    }
};

int RunCheck(const CommandLine& cmd, Session& session)
{
    CheckRun run;
    if (cmd.Has("--output") && !ReadOutputForm(cmd.Value("--output", ""), &run.form)) {
        Complain("--output takes table, json, csv, tsv or addresses; try 'recipline check --help'");
        return kExitUsage;
    }
    if (cmd.Has("--json")) run.form = OutputForm::Json;
    run.unique = cmd.Has("--unique");
    if (!session.Open()) return kExitCallFailed;
    MailText mail(&session, cmd.Has("--raw"));
    int status = kExitOk;
    bool flagged = false;
    run.Header();
    auto checkText = [&](const std::string& text, const std::string& where) {
        std::vector<Recipient> recipients;
        if (!mail.ParseRecipients(text, where, &recipients, &status)) {
            run.Failed(where, mail.LastFailure());
            return;
        }
        std::vector<CheckFinding> findings =
            CheckRecipients(recipients, text, session.LibrarySyntaxErrors(), !cmd.Has("--raw"));
        if (!findings.empty()) flagged = true;
        run.Findings(where, recipients, findings);
    };
    // An input the command has not the memory for still has its record.
    auto checkInput = [&](const std::string& text, const std::string& where) {
        if (!SurvivedOutOfMemory([&]() { checkText(text, where); }, where, &status))
            run.Failed(where, OutOfMemoryReason());
    };
    if (cmd.Has("--header")) {
        ForEachHeaderField(cmd.Positionals(), [&](const HeaderField& field, const std::string& where) {
            std::string value, reason;
            if (!UsableFieldValue(field, where, &value, &reason)) {
                status = std::max(status, int(kExitInputFailed));
                run.Failed(where, reason);
                return;
            }
            checkInput(value, where);
        });
    } else {
        ForEachInput(cmd.Positionals(), [&](const InputLine& line) { checkInput(line.text, line.where); });
    }
    session.SetInput(std::string());
    run.Finish();
    if (flagged) status = std::max(status, int(kExitInputFailed));
    return status;
}

}  // namespace

const Command kCheckCommand = {
    "check",  "report the recipients that look like someone they are not",
    kHelp,    {{"--output", true}, {"--json", false}, {"--unique", false}, {"--header", false}, {"--raw", false}},
    RunCheck,
};
