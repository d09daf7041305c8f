// Main.cpp: recipline, a command-line host of the recipient-line library.
// It loads the library at run time and reaches it only through the three
// exported factories and the public header, as any host does.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "CheckScripts.h"
#include "Commands.h"
#include "HostOs.h"
#include "InputOs.h"
#include "ModuleSearch.h"
#include "OutputErrors.h"
#include "OutputOs.h"

namespace {

// Goes to stdout when help was asked for and to stderr when the command is missing. The command
// list comes from AllCommands, so a new command shows up without a change here, but the options
// text is written by hand and must be kept in step with ProgramOptions.
void PrintOverallHelp(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: recipline [--module PATH] [--trace] COMMAND [OPTIONS] [TEXT...]\n"
                 "       recipline --version\n"
                 "\n"
                 "Reads and writes recipient lines, the text of a To or Cc field, with the\n"
                 "recipline library, which it loads at run time like any host.\n"
                 "\n"
                 "Commands:\n");
    for (const Command* pCommand : AllCommands())
        std::fprintf(out, "  %-8s  %s\n", pCommand->pszName, pCommand->pszSummary);
    // The whole text is a printf format, so a percent sign added to it has to be written twice.
    std::fprintf(out,
                 "\n"
                 "Each command works on its TEXT arguments or, when there are none, on each\n"
                 "line of standard input, and writes its results to standard output. What\n"
                 "the library itself prints there (PARSE ERROR lines, echoed bytes) is sent\n"
                 "to standard error instead, each line after the input it came from, or\n"
                 "dropped with --quiet. A lone - stands for standard input, and -- ends\n"
                 "the options, so that a TEXT may begin with a dash.\n"
                 "\n"
                 "Options:\n"
                 "  --module PATH  the library to load (default: the file named by\n"
                 "                 RECIPLINE_MODULE, else the first found of:\n"
                 "                 librecipline.so beside this program, librecipline.so.1\n"
                 "                 in the library folder of its installation, and\n"
                 "                 librecipline.so.1 where the system's loader finds it;\n"
                 "                 on Windows recipline.dll beside it or in the\n"
                 "                 system's folders, never the current folder)\n"
                 "  --trace        switch the library's tracing on (RECIPLINE_TRACE=1): its\n"
                 "                 log lines go to the logging library, or to DiVuzav.log\n"
                 "                 beside this program at TranslatorLogVerbosity 740 or\n"
                 "                 more in zroptcfg.cfg there\n"
                 "  --version, -V  this program's version, and the version and path of the\n"
                 "                 library it loads\n"
                 "  --help, -h     this text; 'recipline COMMAND --help' tells of one command\n"
                 "\n"
                 "Every command also takes --help (-h), --quiet (-q), --strict and --null\n"
                 "(-z). With --strict an input fails when the library met a syntax error in\n"
                 "it or bytes no rule of its scanner takes (what it prints on standard\n"
                 "output): its record carries the reason as any failed input's does, and\n"
                 "standard error names the input, --quiet or not. With --null each record\n"
                 "of a form that is one record a line (JSON, TSV, addresses, and what\n"
                 "format, quote and unquote write) ends with a zero byte instead of a line\n"
                 "end, for xargs -0 and the like.\n"
                 "\n"
                 "Exit status: 0 when every input went well; 1 when an input failed (or,\n"
                 "with --strict, had a syntax error), the library could not be loaded, or\n"
                 "check flagged a recipient; 2 for a usage error; 3 when standard output\n"
                 "could not be written (a full disk). When the reader of a pipe goes away,\n"
                 "as at the end of '| head', the command ends quietly. A failed input is\n"
                 "reported on standard error and the others are still done.\n");
}

// The command's version, the library's file and version, and where the
// script checks of 'check' come from. The library's version is its file's
// own: that of its name (librecipline.so.1.0.1) on Linux, the FileVersion
// of its version resource on Windows; only for a file that carries none
// (a library built elsewhere) does the build's own version stand for it.
int PrintVersion(const std::string& modulePath)
{
    // Printed before the search, so this program's own version is shown even when no library
    // loads.
    std::printf("recipline %s\n", RECIPLINE_VERSION);
    LoadedLibrary lib;
    std::string where;
    if (!FindRecipLibrary(modulePath, &lib, &where)) {
        // Sends the version line out ahead of the complaint, so the two keep their order when both
        // streams go to the same place.
        FlushOutputOrEnd();
        ComplainLines("cannot load the library" + std::string(modulePath.empty() ? "" : " ") + where);
        return kExitCallFailed;
    }
    const std::string path = LoadedModulePath(lib);
    const std::string version = ModuleFileVersion(path);
    if (version.empty()) {
        std::printf("library %s (the build's version; the file carries none) %s\n", RECIPLINE_VERSION, path.c_str());
    } else {
        std::printf("library %s %s\n", version.c_str(), path.c_str());
    }
    std::printf("script checks: %s\n", ScriptDataName().c_str());
    FlushOutputOrEnd();
    return kExitOk;
}

// Returns the exit status so that a caller can report and leave in one statement. A null
// pszCommand gives the hint 'recipline --help'; "check" gives 'recipline check --help'.
int UsageError(const std::string& message, const char* pszCommand)
{
    Complain(message);
    // The temporary string behind c_str() lives until the end of this full expression, so the
    // pointer holds for the call; it must not be kept in a variable.
    std::fprintf(stderr, "Try 'recipline %s--help'.\n", pszCommand ? (std::string(pszCommand) + " ").c_str() : "");
    return kExitUsage;
}

// The match is exact, with case and without abbreviations; null means there is no such command,
// and each caller turns that into a usage error.
const Command* FindCommand(const std::string& name)
{
    for (const Command* pCommand : AllCommands()) {
        if (name == pCommand->pszName) return pCommand;
    }
    return nullptr;
}

}  // namespace

// Works in stages: the program's options, the command's name, the command's own arguments, then
// the environment settings, the session and the run. Usage errors and help return before a session
// exists, so they need no library.
int main(int argc, char** argv)
{
    RestrictDllSearch();
    UseBinaryStandardStreams();
    // UTF-8 on Windows, from the process's UTF-16 command line.
    std::vector<std::string> args = CommandArguments(argc, argv);

    std::string modulePath;
    bool bTrace = false;
    bool bVersion = false;
    size_t i = 0;
    // The program's own options stand before the command's name.
    for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
        const std::string& arg = args[i];
        const bool isLong = arg[1] == '-';
        // For --module=lib.so, eq is 8, the name is --module and the value lib.so. Without an
        // equals sign eq is npos, and substr then takes the whole argument. Short options are not
        // split, so -V=1 matches nothing.
        const size_t eq = isLong ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        const OptionSpec* pSpec = nullptr;
        for (const OptionSpec& option : ProgramOptions()) {
            // A short option has to be exactly two characters long, so letters joined behind one
            // dash are reported as unknown.
            if (isLong ? name == option.pszName : (arg.size() == 2 && option.chShort == arg[1])) pSpec = &option;
        }
        if (!pSpec) return UsageError("unknown option " + arg, nullptr);
        // Taken from the table and not from the argument, so that -V and --version reach the same
        // branches below.
        const std::string longName = pSpec->pszName;
        std::string value;
        if (!pSpec->bTakesValue && eq != std::string::npos) {
            return UsageError("option " + name + " takes no value", nullptr);
        } else if (pSpec->bTakesValue && eq != std::string::npos) {
            // An empty value, as in --module=, is accepted here and later counts as no path given,
            // so the environment is asked.
            value = arg.substr(eq + 1);
        } else if (pSpec->bTakesValue && i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, even with a leading dash. The extra
            // step of i keeps the loop from reading the value as an option.
            value = args[++i];
        } else if (pSpec->bTakesValue) {
            return UsageError("option " + name + " needs a value", nullptr);
        }
        // Acts at once, so options after it are not checked, while a bad one before it has already
        // ended the run.
        if (longName == "--help") {
            PrintOverallHelp(stdout);
            return kExitOk;
        }
        // Only noted here, so that a --module standing after --version still decides which library
        // is reported. When --module is repeated, the last one counts.
        if (longName == "--version") bVersion = true;
        if (longName == "--trace") bTrace = true;
        if (longName == "--module") modulePath = value;
    }
    // Whatever follows the program's options is not looked at in this case. The output setting has
    // to be in place before PrintVersion loads the library.
    if (bVersion) {
        if (modulePath.empty()) modulePath = LibraryFromEnvironment();
        RouteLibraryOutputAtLoad(LibraryOutput::Discard);
        return PrintVersion(modulePath);
    }
    // No command is a usage error, hence stderr and kExitUsage; the help command below prints the
    // same text to stdout and succeeds.
    if (i == args.size()) {
        PrintOverallHelp(stderr);
        return kExitUsage;
    }
    std::string name = args[i++];
    // Checked ahead of FindCommand, so a table entry with the name help would not be reached. Only
    // the first word after it is used.
    if (name == "help") {
        if (i == args.size()) {
            PrintOverallHelp(stdout);
            return kExitOk;
        }
        const Command* pCommand = FindCommand(args[i]);
        if (!pCommand) return UsageError("no command " + args[i], nullptr);
        std::fputs(pCommand->pszHelp, stdout);
        return kExitOk;
    }
    const Command* pCommand = FindCommand(name);
    if (!pCommand) return UsageError("no command " + name, nullptr);

    std::vector<OptionSpec> known = pCommand->options;
    // begin() and end() come from two separate calls, so CommonOptions must hand out the same
    // container each time; returning it by value would pair iterators of two different vectors.
    known.insert(known.end(), CommonOptions().begin(), CommonOptions().end());
    CommandLine cmd;
    std::string error;
    // i already stands past the command's name, so cmd gets just what follows it. The error names
    // the command, and the hint then points to that command's help.
    if (!cmd.Read(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i), args.end()), known, &error)) {
        return UsageError(error, pCommand->pszName);
    }
    // Comes after Read, so a wrong option next to --help is still a usage error.
    if (cmd.Has("--help")) {
        std::fputs(pCommand->pszHelp, stdout);
        return kExitOk;
    }

    // Empty: the session looks in the places the help names.
    if (modulePath.empty()) modulePath = LibraryFromEnvironment();
    const LibraryOutput where = cmd.Has("--quiet") ? LibraryOutput::Discard : LibraryOutput::ToStderr;
    // The library reads both settings once, as it loads.
    RouteLibraryOutputAtLoad(where);
    // Set only when asked for; without --trace a value inherited from the environment stays in
    // force.
    if (bTrace) SetEnvironmentValue("RECIPLINE_TRACE", "1");
    Session session(modulePath, where);
    session.SetStrict(cmd.Has("--strict"));
    session.SetRecordEnd(cmd.Has("--null") ? '\0' : '\n');
    // The status that remains when pfnRun throws bad_alloc and so never assigns one.
    int status = kExitCallFailed;
    try {
        status = pCommand->pfnRun(cmd, session);
    } catch (const std::bad_alloc&) {
        // Each input's work survives its own allocation failure and leaves
        // its record; this is one outside any input (a line of standard
        // input too long to hold), which ends the run with a message
        // instead of an abort.
        Complain(OutOfMemoryReason());
    }
    // Reached after the catch as well, so records finished before memory ran out are still
    // written. The session is destroyed only on return, after this flush.
    FlushOutputOrEnd();
    return status;
}
