// UnquoteCommand.cpp: `recipline unquote`, a field's quotes and escapes
// removed.
#include <algorithm>

#include "Commands.h"

namespace {

const char kHelp[] =
    "Usage: recipline unquote [--comma TEXT] [--strip-type] [--quiet] [--null] [TEXT...]\n"
    "\n"
    "Unquotes each TEXT, or each line of standard input when none is given:\n"
    "double quotes disappear, backslash escapes inside quotes, parentheses and\n"
    "square brackets are resolved. The result may be empty.\n"
    "\n"
    "Options:\n"
    "  --comma TEXT  write TEXT for each comma outside quotes, parentheses and\n"
    "                brackets (an empty TEXT removes them; default: keep \",\")\n"
    "  --strip-type  drop address-type prefixes such as SMTP: (a word of letters\n"
    "                and digits ended by a colon) outside those groups\n"
    "  --quiet, -q   drop what the library prints on standard output instead of\n"
    "                sending it to standard error\n"
    "  --null, -z    end each text written with a zero byte instead of a line\n"
    "                end (a text may hold a line end of its own)\n";

int RunUnquote(const CommandLine& cmd, Session& session)
{
    std::string comma = cmd.Value("--comma", "");
    // Null means the option was not given, while an empty string asks for commas to be removed.
    // The pointer refers into comma, which must outlive the calls below.
    const char* pszComma = cmd.Has("--comma") ? comma.c_str() : nullptr;
    int32_t strip = cmd.Has("--strip-type") ? 1 : 0;
    // The parser exists only after Open succeeds, so this comes before any input is handled.
    if (!session.Open()) return kExitCallFailed;

    int status = kExitOk;
    ForEachInput(cmd.Positionals(), [&](const InputLine& line) {
        // Leaves the buffer to its caller, so PrintFetchedText can fetch the text without knowing
        // which method is called.
        auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
            return session.Parser()->Unquote(pszComma, strip, line.text.c_str(), buf, cb, pcch);
        };
        // A failed input raises status but does not stop the ones after it.
        PrintFetchedText("Unquote", call, session, line, &status);
    });
    return status;
}

}  // namespace

// The option names must match those RunUnquote looks up.
const Command kUnquoteCommand = {
    "unquote",  "remove the quotes and escapes of a field", kHelp, {{"--comma", true}, {"--strip-type", false}},
    RunUnquote,
};
