// FormatCommand.cpp: `recipline format`, each line parsed (or read from the
// JSON that `parse --json` writes) and written back in one style.
#include <algorithm>

#include "AddressField.h"
#include "Commands.h"
#include "Json.h"
#include "CharsetEncoder.h"
#include "MailText.h"

namespace {

const char kHelp[] =
    "Usage: recipline format [--style 1|2|3] [--flags N] [--from-json] [--raw] [--quiet] [LINE...]\n"
    "       recipline format --encode [--charset NAME] [--field NAME] [--flags N]\n"
    "                        [--from-json] [--quiet] [LINE...]\n"
    "       recipline format --fold [--field NAME] [--flags N] [--from-json]\n"
    "                        [--quiet] [LINE...]\n"
    "\n"
    "Parses each recipient LINE, or each line of standard input when none is\n"
    "given, and writes the list back as one recipient line in the chosen style.\n"
    "Texts are UTF-8; encoded words of mail headers come back as written\n"
    "(--encode and --fold write the names afresh).\n"
    "\n"
    "Options:\n"
    "  --style S    1: address (Name), one recipient a line\n"
    "               2: Name <TYPE:address>, joined by \", \" (the default;\n"
    "                  Internet mail addresses get no TYPE: prefix)\n"
    "               3: the display name alone, or the address, joined by \", \"\n"
    "  --flags N    the sum of (decimal, or 0x hexadecimal):\n"
    "               1  an EX recipient with a display name is written as the name\n"
    "               2  a display name that merely repeats the address is left out\n"
    "               4  style 2 writes no TYPE: prefix\n"
    "  --from-json  each input is not a recipient line but a JSON object as\n"
    "               'recipline parse --json' writes it, perhaps edited in\n"
    "               between; the list is built from it recipient by recipient\n"
    "               (the lines of 'recipline headers --json' are read too).\n"
    "               null stands for a property that is not set and keys it\n"
    "               does not know are passed over, as jq writes them; a value\n"
    "               of the wrong type fails the line, naming its key\n"
    "  --raw        no conversion: each text goes to the library as given,\n"
    "               and the line comes back as it gives it\n"
    "  --quiet      drop what the library prints on standard output while it\n"
    "               parses, instead of sending it to standard error\n"
    "\n"
    "Header fields (style 2; encoded words of the input are decoded first, as\n"
    "'parse' shows the names):\n"
    "  --encode     write the list as an address header field for a 7-bit\n"
    "               transport: each display name that is not plain ASCII as\n"
    "               RFC 2047 encoded words, Q or B, whichever is shorter, none\n"
    "               longer than 75 characters (a name with a parenthesis, a\n"
    "               backslash, \"=?\" or a run of blanks too, which a mail\n"
    "               reader would read otherwise); plain names and every\n"
    "               address as the library writes them. An address that is\n"
    "               not ASCII fails the line: no encoded word may stand in an\n"
    "               address\n"
    "  --charset NAME\n"
    "               with --encode, encoded words in that charset instead of\n"
    "               UTF-8; a name it cannot hold is written in UTF-8\n"
    "  --fold       the same field for a UTF-8 transport (RFC 6532): names\n"
    "               stay UTF-8, nothing is encoded\n"
    "  --field NAME 'NAME: ' is written before the value, and the first line's\n"
    "               78 columns count it; without --field the value alone, which\n"
    "               may take all 78 columns of its first line\n"
    "Either folds the field at 78 columns (bytes) where a blank may become a\n"
    "line end: between recipients, between a name and its address, between\n"
    "words of a name; a line is longer only where one word is. Continuation\n"
    "lines begin with a blank: an input's field is its first line and the\n"
    "lines after it that begin with a blank.\n"
    "\n"
    "A line that fails leaves an empty line in its place, so that the output's\n"
    "lines match the input's; the reason goes to standard error. Exit status:\n"
    "0 all went well; 1 an input failed; 2 usage; 3 standard output could not\n"
    "be written.\n";

int RunFormat(const CommandLine& cmd, Session& session)
{
    int32_t style = 2;
    if (!ReadInt32(cmd.Value("--style", "2"), &style) || style < 1 || style > 3) {
        Complain("--style takes 1, 2 or 3; try 'recipline format --help'");
        return kExitUsage;
    }
    int32_t flags = 0;
    if (!ReadInt32(cmd.Value("--flags", "0"), &flags)) {
        Complain("--flags takes a number; try 'recipline format --help'");
        return kExitUsage;
    }
    bool fromJson = cmd.Has("--from-json");
    const bool encode = cmd.Has("--encode");
    const bool writeField = encode || cmd.Has("--fold");
    if (encode && cmd.Has("--fold")) {
        Complain("--encode and --fold are two forms of one field: give one; try 'recipline format --help'");
        return kExitUsage;
    }
    if (!writeField && cmd.Has("--field")) {
        Complain("--field goes with --encode or --fold; try 'recipline format --help'");
        return kExitUsage;
    }
    if (cmd.Has("--charset") && !encode) {
        Complain("--charset goes with --encode; try 'recipline format --help'");
        return kExitUsage;
    }
    if (writeField && (style != 2 || cmd.Has("--raw"))) {
        Complain(std::string(encode ? "--encode" : "--fold") +
                 (style != 2 ? " writes style 2 alone" : " decodes and converts, which --raw does not") +
                 "; try 'recipline format --help'");
        return kExitUsage;
    }
    AddressFieldOptions fieldOptions;
    fieldOptions.encode = encode;
    fieldOptions.charset = cmd.Value("--charset", "");
    fieldOptions.flags = flags;
    fieldOptions.fieldName = cmd.Value("--field", "");
    fieldOptions.lineEnd = "\n";
    if (writeField) {
        const std::string& name = fieldOptions.fieldName;
        bool good = cmd.Has("--field") ? !name.empty() : true;
        // A field name is printable ASCII without a colon (RFC 5322, 2.2).
        for (char c : name) good = good && c > 0x20 && c < 0x7F && c != ':';
        if (!good) {
            Complain("--field takes a field name (printable ASCII, no blank or colon); try 'recipline format --help'");
            return kExitUsage;
        }
        if (cmd.Has("--charset")) {
            const CharsetInfo* pInfo = FindCharset(fieldOptions.charset);
            CharsetEncoder encoder;
            if (!pInfo || !encoder.CanEncode(*pInfo)) {
                Complain("--charset: no encoded words can be written in \"" + fieldOptions.charset +
                         "\" here; try 'recipline format --help'");
                return kExitUsage;
            }
        }
    }
    if (!session.Open()) return kExitCallFailed;
    AddressFieldWriter writer(session.Lib(), session.Parser());

    MailText mail(&session, cmd.Has("--raw"));
    int status = kExitOk;
    RecipientStore recipients;
    // The recipients, names decoded, written as a header field.
    auto writeLine = [&](const InputLine& line) {
        std::vector<Recipient> list;
        if (fromJson) {
            JsonRecord record;
            std::string error;
            if (!RecordFromJson(line.text, &record, &recipients, &error)) {
                Complain(line.where + ": not the JSON of a recipient list: " + error);
                status = std::max(status, int(kExitInputFailed));
                PrintLine("");
                return;
            }
            RecipientStore::Reader reader(recipients);
            Recipient r;
            while (reader.Next(&r)) list.push_back(r);
            recipients.Clear();
        } else if (!mail.ParseRecipients(line.text, line.where, &list, &status)) {
            PrintLine("");
            return;
        }
        std::string text;
        AddressFieldFailure failure;
        if (!writer.Write(list, fieldOptions, &text, &failure)) {
            Complain(line.where + ": " + failure.reason);
            const int failed = failure.error == AddressFieldError::CallFailed ? kExitCallFailed : kExitInputFailed;
            status = std::max(status, failed);
            PrintLine("");
            return;
        }
        PrintLine(text);
    };
    auto formatLine = [&](const InputLine& line) {
        if (writeField) {
            writeLine(line);
            return;
        }
        Owned<IRecipList> list;
        ProtectedLine protectedLine;
        if (fromJson) {
            JsonRecord record;
            std::string error;
            if (!RecordFromJson(line.text, &record, &recipients, &error)) {
                Complain(line.where + ": not the JSON of a recipient list: " + error);
                status = std::max(status, int(kExitInputFailed));
                PrintLine("");
                return;
            }
            const bool built = mail.BuildList(recipients, line.where, &list, &status);
            recipients.Clear();
            if (!built) {
                PrintLine("");
                return;
            }
        } else if (!mail.ParseList(line.text, line.where, &list, &protectedLine, &status)) {
            // An empty line keeps the failed input's place, so that the
            // output's lines still match the input's.
            PrintLine("");
            return;
        }
        auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
            return session.Parser()->Format(list.Get(), style, flags, buf, cb, pcch);
        };
        std::string text;
        CallFailure failure;
        if (!FetchLibraryText("Format", call, session.Where(), &text, &failure)) {
            Complain(line.where + ": " + failure.Describe());
            status = std::max(status, int(kExitCallFailed));
            PrintLine("");
            return;
        }
        PrintLine(mail.FromLibrary(text, protectedLine));
    };
    ForEachInput(cmd.Positionals(), [&](const InputLine& line) {
        // An input the command has not the memory for leaves its empty line.
        if (!SurvivedOutOfMemory([&]() { formatLine(line); }, line.where, &status)) PrintLine("");
        recipients.Clear();
    });
    return status;
}

}  // namespace

const Command kFormatCommand = {
    "format",  "parse each line (or read parse's JSON) and write it back in a style",
    kHelp,     {{"--style", true},
               {"--flags", true},
               {"--from-json", false},
               {"--raw", false},
               {"--encode", false},
               {"--charset", true},
               {"--fold", false},
               {"--field", true}},
    RunFormat,
};
