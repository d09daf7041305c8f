// QuoteCommand.cpp: `recipline quote`, user-typed lines quoted so that they
// parse as meant.
#include <algorithm>

#include "Commands.h"

namespace {

// Holds the quote command: its help text, the function that runs it and its command entry. The
// separators are gathered once into an array, the session is opened, and each input is then quoted
// by the library through a callback that PrintFetchedText is given.
const char kHelp[] =
    "Usage: recipline quote [--sep TEXT]... [--ignore-separators] [--quiet] [--null]\n"
    "                       [TEXT...]\n"
    "\n"
    "Quotes each TEXT, or each line of standard input when none is given, the\n"
    "way a user types a recipient line: display names without quotes,\n"
    "addresses of several mail systems. Each address and display name is\n"
    "quoted as its address type requires, and each separator becomes \",\".\n"
    "An empty text has no quoted form: the library reports E_FAIL.\n"
    "\n"
    "Options:\n"
    "  --sep TEXT           a separator between recipients; repeat for several,\n"
    "                       the first one given wins where two begin with the\n"
    "                       same byte (default: \",\" alone)\n"
    "  --ignore-separators  treat no byte as a separator\n"
    "  --quiet, -q          drop what the library prints on standard output\n"
    "                       instead of sending it to standard error\n"
    "  --null, -z           end each text written with a zero byte instead of\n"
    "                       a line end\n";

int RunQuote(const CommandLine& cmd, Session& session)
{
    const std::vector<std::string>& separators = cmd.Values("--sep");
    // No --sep passes no array at all, so that the library's own default
    // applies; otherwise a null-terminated array of the texts given.
    std::vector<const char*> array;
    // The array holds pointers into the strings that cmd owns, not copies, so those strings must
    // stay unchanged while inputs are quoted.
    for (const std::string& sep : separators) array.push_back(sep.c_str());
    array.push_back(nullptr);
    // With --sep ";" --sep "," the library gets ";", ",", null in the order given. Without --sep
    // the array holds just the null and is not passed.
    const char* const* ppszSeparators = separators.empty() ? nullptr : array.data();
    int32_t ignore = cmd.Has("--ignore-separators") ? 1 : 0;
    if (!session.Open()) return kExitCallFailed;

    int status = kExitOk;
    ForEachInput(cmd.Positionals(), [&](const InputLine& line) {
        // The buffer, its size and the count come from the caller, so PrintFetchedText decides on
        // the storage while the text and separators stay fixed for this input.
        auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
            return session.Parser()->Quote(ppszSeparators, ignore, line.text.c_str(), buf, cb, pcch);
        };
        // The status goes in by address and is returned once all inputs are done.
        PrintFetchedText("Quote", call, session, line, &status);
    });
    return status;
}

}  // namespace

const Command kQuoteCommand = {
    "quote",  "quote user-typed lines so that they parse as meant",
    kHelp,    {{"--sep", true}, {"--ignore-separators", false}},
    RunQuote,
};
