// FormatCommand.cpp: `recipline format`, each line parsed (or read from the
// JSON that `parse --json` writes) and written back in one style.
#include <algorithm>

#include "Commands.h"
#include "Json.h"
#include "MailText.h"

namespace {

const char kHelp[] =
    "Usage: recipline format [--style 1|2|3] [--flags N] [--from-json] [--raw] [--quiet]\n"
    "                        [--strict] [--null] [LINE...]\n"
    "\n"
    "Parses each recipient LINE, or each line of standard input when none is\n"
    "given, and writes the list back as one recipient line in the chosen style.\n"
    "Texts are UTF-8; encoded words of mail headers come back as written.\n"
    "\n"
    "Options:\n"
    "  --style, -s S  1: address (Name), one recipient a line\n"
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
    "  --quiet, -q  drop what the library prints on standard output while it\n"
    "               parses, instead of sending it to standard error\n"
    "  --strict     a line on which the library printed a syntax error (or\n"
    "               bytes no rule of its scanner takes) fails\n"
    "  --null, -z   end each line written with a zero byte instead of a line\n"
    "               end (a name read with --from-json may hold a line end)\n"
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
    if (!session.Open()) return kExitCallFailed;

    MailText mail(&session, cmd.Has("--raw"));
    int status = kExitOk;
    RecipientStore recipients;
    auto formatLine = [&](const InputLine& line) {
        Owned<IRecipList> list;
        ProtectedLine protectedLine;
        if (fromJson) {
            JsonRecord record;
            std::string error;
            if (!RecordFromJson(line.text, &record, &recipients, &error)) {
                Complain(line.where + ": not the JSON of a recipient list: " + error);
                status = std::max(status, int(kExitInputFailed));
                PrintRecord("", session.RecordEnd());
                return;
            }
            const bool built = mail.BuildList(recipients, line.where, &list, &status);
            recipients.Clear();
            if (!built) {
                PrintRecord("", session.RecordEnd());
                return;
            }
        } else if (!mail.ParseList(line.text, line.where, &list, &protectedLine, &status)) {
            // An empty line keeps the failed input's place, so that the
            // output's lines still match the input's.
            PrintRecord("", session.RecordEnd());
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
            PrintRecord("", session.RecordEnd());
            return;
        }
        PrintRecord(mail.FromLibrary(text, protectedLine), session.RecordEnd());
    };
    ForEachInput(cmd.Positionals(), [&](const InputLine& line) {
        // An input the command has not the memory for leaves its empty line.
        if (!SurvivedOutOfMemory([&]() { formatLine(line); }, line.where, &status))
            PrintRecord("", session.RecordEnd());
        recipients.Clear();
    });
    return status;
}

}  // namespace

const Command kFormatCommand = {
    "format",  "parse each line (or read parse's JSON) and write it back in a style",
    kHelp,     {{"--style", true, 's', "1 2 3"}, {"--flags", true}, {"--from-json", false}, {"--raw", false}},
    RunFormat,
};
