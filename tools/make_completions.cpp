// make_completions.cpp: writes the shell completion scripts of recipline
// from its command tables, at build time (tools/CMakeLists.txt):
//   make_completions FOLDER
// gives FOLDER/recipline.bash, FOLDER/_recipline (zsh) and
// FOLDER/recipline.fish. A name in the tables that no script could hold
// as it is stops the build.
#include <cstdio>
#include <string>

#include "Commands.h"
#include "Completion.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_completions FOLDER\n");
        return 2;
    }
    CompletionTable table;
    table.program = "recipline";
    table.programOptions = ProgramOptions();
    for (const Command* pCommand : AllCommands()) {
        CompletionCommand command;
        command.name = pCommand->pszName;
        command.summary = pCommand->pszSummary;
        command.options = pCommand->options;
        command.options.insert(command.options.end(), CommonOptions().begin(), CommonOptions().end());
        command.fileOperands = pCommand->bFileOperands;
        table.commands.push_back(command);
    }
    const std::string fault = CompletionTableFault(table);
    if (!fault.empty()) {
        std::fprintf(stderr, "make_completions: %s\n", fault.c_str());
        return 1;
    }
    const std::string folder = argv[1];
    if (!WriteFile(folder + "/recipline.bash", BashCompletion(table)) ||
        !WriteFile(folder + "/_recipline", ZshCompletion(table)) ||
        !WriteFile(folder + "/recipline.fish", FishCompletion(table))) {
        std::fprintf(stderr, "make_completions: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
