// Completion.cpp: the bash, zsh and fish completion scripts, from the
// command tables.
#include "Completion.h"

#include <cctype>

namespace {

const char kGenerated[] = "written by the build from the command's option table (tools/Completion.cpp); do not edit";
// What `recipline help COMMAND` does, for the shells that describe commands.
const char kHelpSummary[] = "tell of a command, as COMMAND --help does";

bool AllOf(const std::string& text, const char* pszAlso, bool upper)
{
    if (text.empty()) return false;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool ok = std::islower(u) || std::isdigit(u) || (upper && std::isupper(u)) ||
                        std::string(pszAlso).find(c) != std::string::npos;
        if (!ok) return false;
    }
    return true;
}

std::vector<std::string> Words(const char* pszWords)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* p = pszWords ? pszWords : "";; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*p == '\0') break;
        } else {
            word += *p;
        }
    }
    return words;
}

std::string Join(const std::vector<std::string>& words, const char* pszSep = " ")
{
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : pszSep) + word;
    return out;
}

std::string ShortName(const OptionSpec& option)
{
    return option.chShort ? std::string("-") + option.chShort : std::string();
}

// Every name an option goes by: "--output" and "-o".
std::vector<std::string> Names(const std::vector<OptionSpec>& options)
{
    std::vector<std::string> names;
    for (const OptionSpec& option : options) {
        names.push_back(option.pszName);
        if (option.chShort) names.push_back(ShortName(option));
    }
    return names;
}

std::vector<std::string> CommandNames(const CompletionTable& table)
{
    std::vector<std::string> names;
    for (const CompletionCommand& command : table.commands) names.push_back(command.name);
    return names;
}

// Text in single quotes for zsh and bash: a quote is '\''.
std::string QuotedSh(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Text in single quotes for fish, where \ and ' are escaped.
std::string QuotedFish(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

// bash: the case arm that completes the values of options, by the word
// before the cursor.
std::string BashValueArms(const std::vector<OptionSpec>& options, const std::string& indent)
{
    std::string out;
    for (const OptionSpec& option : options) {
        if (!option.bTakesValue) continue;
        std::string pattern = option.pszName;
        if (option.chShort) pattern += "|" + ShortName(option);
        std::string action;  // nothing for a text of the user's own
        if (option.bFileValue) {
            action = "_recipline_files; ";
        } else if (option.pszWords) {
            action = "COMPREPLY=($(compgen -W " + QuotedSh(Join(Words(option.pszWords))) + " -- \"$cur\")); ";
        }
        // Each arm returns: the word is a value, never an option.
        out += indent + pattern + ") " + action + "return 0 ;;\n";
    }
    return out;
}

}  // namespace

std::string CompletionTableFault(const CompletionTable& table)
{
    auto checkOptions = [](const std::vector<OptionSpec>& options, const std::string& where) -> std::string {
        for (const OptionSpec& option : options) {
            const std::string name = option.pszName ? option.pszName : "";
            if (name.size() < 3 || name.compare(0, 2, "--") != 0 || !AllOf(name.substr(2), "-", false))
                return where + ": the option name \"" + name + "\" is not -- and letters, digits and dashes";
            if (option.chShort && !std::isalnum(static_cast<unsigned char>(option.chShort)))
                return where + ": the short name of " + name + " is not a letter or digit";
            for (const std::string& word : Words(option.pszWords)) {
                if (!AllOf(word, ".-_", true)) return where + ": the value \"" + word + "\" of " + name;
            }
        }
        return std::string();
    };
    if (!AllOf(table.program, "-_", false)) return "the program's name \"" + table.program + "\"";
    std::string fault = checkOptions(table.programOptions, table.program);
    for (const CompletionCommand& command : table.commands) {
        if (!fault.empty()) break;
        if (!AllOf(command.name, "-", false) || command.name == "help")
            fault = "the command name \"" + command.name + "\"";
        else
            fault = checkOptions(command.options, command.name);
    }
    return fault;
}

std::string BashCompletion(const CompletionTable& table)
{
    const std::string& program = table.program;
    const std::string fn = "_" + program;
    std::string valueOptions;
    for (const OptionSpec& option : table.programOptions) {
        if (!option.bTakesValue) continue;
        valueOptions += (valueOptions.empty() ? "" : "|") + std::string(option.pszName);
        if (option.chShort) valueOptions += "|" + ShortName(option);
    }
    std::string out = "# bash completion for " + program + ", " + kGenerated + ".\n";
    out +=
        "# Paths, one a line, so that blanks in them stay.\n"
        "_recipline_files() {\n"
        "    local IFS=$'\\n'\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "}\n\n";
    out += fn +
           "() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev='' i j command='' ended=0\n"
           "    [ \"$COMP_CWORD\" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    # bash splits --output=json at the =: the value is completed.\n"
           "    if [ \"$cur\" = = ]; then\n"
           "        cur=''\n"
           "    elif [ \"$prev\" = = ] && [ \"$COMP_CWORD\" -gt 1 ]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
           "    fi\n"
           "    # The command is the first word that is no option nor an option's value.\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case ${COMP_WORDS[i]} in\n";
    if (!valueOptions.empty())
        out += "        " + valueOptions + ") [ \"${COMP_WORDS[i+1]}\" = = ] && ((i++)); ((i++)) ;;\n";
    out +=
        "        -*) ;;\n"
        "        *) command=${COMP_WORDS[i]}; break ;;\n"
        "        esac\n"
        "    done\n"
        "    if [ -z \"$command\" ]; then\n"
        "        case $prev in\n" +
        BashValueArms(table.programOptions, "        ") +
        "        esac\n"
        "        case $cur in\n"
        "        -*) COMPREPLY=($(compgen -W " +
        QuotedSh(Join(Names(table.programOptions))) +
        " -- \"$cur\")) ;;\n"
        "        *) COMPREPLY=($(compgen -W " +
        QuotedSh(Join(CommandNames(table)) + " help") +
        " -- \"$cur\")) ;;\n"
        "        esac\n"
        "        return 0\n"
        "    fi\n"
        "    # After -- every word is an operand.\n"
        "    for ((j = i + 1; j < COMP_CWORD; j++)); do [ \"${COMP_WORDS[j]}\" = -- ] && ended=1; done\n"
        "    case $command in\n"
        "    help)\n"
        "        [ $((COMP_CWORD - i)) = 1 ] && COMPREPLY=($(compgen -W " +
        QuotedSh(Join(CommandNames(table))) +
        " -- \"$cur\"))\n"
        "        ;;\n";
    for (const CompletionCommand& command : table.commands) {
        out += "    " + command.name + ")\n";
        out +=
            "        if [ $ended = 0 ]; then\n"
            "            case $prev in\n" +
            BashValueArms(command.options, "            ") +
            "            esac\n"
            "            case $cur in -*) COMPREPLY=($(compgen -W " +
            QuotedSh(Join(Names(command.options))) +
            " -- \"$cur\")); return 0 ;; esac\n"
            "        fi\n";
        if (command.fileOperands) out += "        _recipline_files\n";
        out += "        ;;\n";
    }
    out +=
        "    esac\n"
        "    return 0\n"
        "}\n"
        "complete -F " +
        fn + " " + program + "\n";
    return out;
}

std::string ZshCompletion(const CompletionTable& table)
{
    const std::string& program = table.program;
    const std::string fn = "_" + program;
    // One entry a name: --output=:form:(...) takes its value after = or in
    // the next word, -o+:form:(...) joined to the letter or in the next word.
    auto optionEntries = [](const std::vector<OptionSpec>& options, const std::string& indent) {
        std::string out;
        for (const OptionSpec& option : options) {
            std::string action;
            if (option.bTakesValue) {
                if (option.bFileValue)
                    action = ":path:_files";
                else if (option.pszWords)
                    action = ":value:(" + Join(Words(option.pszWords)) + ")";
                else
                    action = ":value: ";
            }
            out += indent + QuotedSh(std::string(option.pszName) + (option.bTakesValue ? "=" : "") + action) + " \\\n";
            if (option.chShort)
                out += indent + QuotedSh(ShortName(option) + (option.bTakesValue ? "+" : "") + action) + " \\\n";
        }
        return out;
    };
    auto described = [](const std::string& name, const std::string& summary) {
        std::string escaped;
        for (char c : summary) escaped += c == ':' ? std::string("\\:") : std::string(1, c);
        return QuotedSh(name + ":" + escaped);
    };
    std::string out = "#compdef " + program + "\n# zsh completion for " + program + ", " + kGenerated + ".\n\n";
    out += fn +
           "() {\n"
           "    local curcontext=$curcontext state state_descr line ret=1\n"
           "    typeset -A opt_args\n"
           "    _arguments -C \\\n" +
           optionEntries(table.programOptions, "        ") +
           "        '1:command:->command' \\\n"
           "        '*::argument:->argument' && ret=0\n"
           "    case $state in\n"
           "    (command)\n"
           "        local -a commands\n"
           "        commands=(\n";
    for (const CompletionCommand& command : table.commands)
        out += "            " + described(command.name, command.summary) + "\n";
    out += "            " + described("help", kHelpSummary) + "\n";
    out +=
        "        )\n"
        "        _describe -t commands " +
        QuotedSh(program + " command") +
        " commands && ret=0\n"
        "        ;;\n"
        "    (argument)\n"
        "        curcontext=${curcontext%:*:*}:" +
        program +
        "-$words[1]:\n"
        "        case $words[1] in\n"
        "        (help)\n"
        "            _arguments " +
        QuotedSh("1:command:(" + Join(CommandNames(table)) + ")") +
        " && ret=0\n"
        "            ;;\n";
    for (const CompletionCommand& command : table.commands) {
        out += "        (" + command.name + ")\n";
        out += "            _arguments -S \\\n" + optionEntries(command.options, "                ");
        out += "                " + QuotedSh(command.fileOperands ? "*:file:_files" : "*:text: ") + " && ret=0\n";
        out += "            ;;\n";
    }
    out +=
        "        esac\n"
        "        ;;\n"
        "    esac\n"
        "    return ret\n"
        "}\n\n"
        "if [ \"$funcstack[1]\" = " +
        fn +
        " ]; then\n"
        "    " +
        fn +
        " \"$@\"\n"
        "else\n"
        "    compdef " +
        fn + " " + program +
        "\n"
        "fi\n";
    return out;
}

std::string FishCompletion(const CompletionTable& table)
{
    const std::string& program = table.program;
    const std::string command = "__" + program + "_command";
    const std::string using_ = "__" + program + "_using";
    std::string valueOptions;
    for (const OptionSpec& option : table.programOptions) {
        if (!option.bTakesValue) continue;
        valueOptions += " " + std::string(option.pszName);
        if (option.chShort) valueOptions += " " + ShortName(option);
    }
    std::string out = "# fish completion for " + program + ", " + kGenerated + ".\n\n";
    out +=
        "# The command's name: the first word that is no option nor an option's value.\n"
        "function " +
        command +
        "\n"
        "    set -l words (commandline -opc)\n"
        "    set -e words[1]\n"
        "    while set -q words[1]\n"
        "        switch $words[1]\n";
    if (!valueOptions.empty())
        out += "            case" + valueOptions +
               "\n"
               "                set -e words[1]\n";
    out +=
        "            case '-*'\n"
        "            case '*'\n"
        "                echo $words[1]\n"
        "                return 0\n"
        "        end\n"
        "        set -e words[1]\n"
        "    end\n"
        "    return 1\n"
        "end\n\n"
        "function " +
        using_ +
        "\n"
        "    set -l name (" +
        command +
        ")\n"
        "    test \"$name\" = \"$argv[1]\"\n"
        "end\n\n"
        "complete -c " +
        program + " -f\n";
    auto options = [&](const std::vector<OptionSpec>& list, const std::string& condition) {
        std::string lines;
        for (const OptionSpec& option : list) {
            std::string line = "complete -c " + program + " -n " + QuotedFish(condition);
            if (option.chShort) line += " -s " + std::string(1, option.chShort);
            line += " -l " + std::string(option.pszName + 2);
            if (option.bTakesValue && option.bFileValue)
                line += " -r -F";
            else if (option.bTakesValue && option.pszWords)
                line += " -x -a " + QuotedFish(Join(Words(option.pszWords)));
            else if (option.bTakesValue)
                line += " -x";
            lines += line + "\n";
        }
        return lines;
    };
    const std::string none = "not " + command + " >/dev/null";
    out += options(table.programOptions, none);
    for (const CompletionCommand& c : table.commands)
        out += "complete -c " + program + " -n " + QuotedFish(none) + " -a " + c.name + " -d " + QuotedFish(c.summary) +
               "\n";
    out += "complete -c " + program + " -n " + QuotedFish(none) + " -a help -d " + QuotedFish(kHelpSummary) + "\n";
    out += "complete -c " + program + " -n " + QuotedFish(using_ + " help") + " -a " +
           QuotedFish(Join(CommandNames(table))) + "\n";
    for (const CompletionCommand& c : table.commands) {
        out += "\n" + options(c.options, using_ + " " + c.name);
        if (c.fileOperands) out += "complete -c " + program + " -n " + QuotedFish(using_ + " " + c.name) + " -F\n";
    }
    return out;
}
