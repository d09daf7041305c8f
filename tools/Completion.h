// Completion.h: the shell completion scripts of recipline (bash, zsh,
// fish), written from the same tables the option reader goes by
// (Commands.h), so that every command and option completes as the help
// texts give it. make_completions.cpp writes them at build time.
//
// Plain functions over their arguments; any thread may call them.
#ifndef RECIPLINE_TOOLS_COMPLETION_H
#define RECIPLINE_TOOLS_COMPLETION_H

#include <string>
#include <vector>

#include "CommandLine.h"

struct CompletionCommand {
    std::string name;
    std::string summary;
    std::vector<OptionSpec> options;  // its own and those every command takes
    bool fileOperands = false;
};

struct CompletionTable {
    std::string program;                     // "recipline"
    std::vector<OptionSpec> programOptions;  // before the command's name
    std::vector<CompletionCommand> commands;
};

// Empty when every name of the table can go into a script as it is: option
// names of letters, digits and dashes, value words of the same and dots,
// commands of lower-case letters. Otherwise what is wrong, for the build
// to stop on.
std::string CompletionTableFault(const CompletionTable& table);

std::string BashCompletion(const CompletionTable& table);
std::string ZshCompletion(const CompletionTable& table);
std::string FishCompletion(const CompletionTable& table);

#endif
