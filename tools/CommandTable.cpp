// CommandTable.cpp: the commands and the options they all take, the tables
// that the option reader and the shell completion scripts both go by.
#include "Commands.h"

const std::vector<const Command*>& AllCommands()
{
    static const std::vector<const Command*> kCommands = {&kParseCommand,   &kFormatCommand,  &kQuoteCommand,
                                                          &kUnquoteCommand, &kHeadersCommand, &kCheckCommand};
    return kCommands;
}

const std::vector<OptionSpec>& CommonOptions()
{
    static const std::vector<OptionSpec> kCommon = {
        {"--quiet", false, 'q'},
        {"--strict", false},
        {"--null", false, 'z'},
        {"--help", false, 'h'},
    };
    return kCommon;
}

const std::vector<OptionSpec>& ProgramOptions()
{
    static const std::vector<OptionSpec> kProgram = {
        {"--module", true, 0, nullptr, true},
        {"--trace", false},
        {"--version", false, 'V'},
        {"--help", false, 'h'},
    };
    return kProgram;
}
