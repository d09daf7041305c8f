// CommandLine.h: the options of one command and the lines it works on.
#ifndef RECIPLINE_TOOLS_COMMANDLINE_H
#define RECIPLINE_TOOLS_COMMANDLINE_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One option of the command's tables (Commands.h), from which the option
// reader, and the shell completion scripts (Completion.h) are made.
struct OptionSpec {
    const char* pszName;  // "--style"
    bool bTakesValue;
    char chShort = 0;                // 's' for -s, or 0 for none
    const char* pszWords = nullptr;  // the values a shell offers for it, blank-separated
    bool bFileValue = false;         // its value is a path, which a shell completes
};

// Options may stand anywhere among the arguments, as "--name value" or
// "--name=value", or by their short names as getopt reads them: "-o json"
// or "-ojson", flags bundled ("-qz", "-qo json"); "--" ends them, so that
// a line may begin with a dash. A short option is recorded under its long
// name.
class CommandLine {
public:
    // Reads args against the known options; on an unknown option, a missing value or a
    // value given to a flag returns false with the reason in *pError.
    bool Read(const std::vector<std::string>& args, const std::vector<OptionSpec>& known, std::string* pError);

    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    // Every value of an option that may be repeated, in order.
    const std::vector<std::string>& Values(const std::string& name) const;
    // The last value given, or fallback.
    std::string Value(const std::string& name, const std::string& fallback) const;
    const std::vector<std::string>& Positionals() const { return m_positionals; }

private:
    // One word of short options, args[*pIndex]; moves *pIndex past a value
    // taken from the next word.
    bool ReadShort(const std::vector<std::string>& args, size_t* pIndex, const std::vector<OptionSpec>& known,
                   std::string* pError);

    std::map<std::string, std::vector<std::string>> m_values;
    std::vector<std::string> m_positionals;
};

// Reads a whole decimal or 0x-hexadecimal number into a 32-bit signed value.
bool ReadInt32(const std::string& text, int32_t* pValue);

// One input: an argument, or a line of standard input without its line end
// (a "\r" before the "\n" is dropped too, so files with Windows line ends
// read the same).
struct InputLine {
    std::string text;
    std::string where;  // "argument 2", "line 7": for messages
};

// Calls fn for each argument, or, when there are none or only "-", for
// each line of standard input as it is read; a last line without "\n" counts. A zero byte
// cannot reach the library, which takes zero-terminated texts: the line is
// cut there and a warning goes to standard error.
void ForEachInput(const std::vector<std::string>& args, const std::function<void(const InputLine&)>& fn);

// "recipline: " + message, on standard error, one line: control
// characters in it (a line end among them) are written as escapes
// (Terminal.h), so that no text of an input reaches a terminal as a
// control. ComplainLines takes a message whose line ends are its own and
// escapes the rest of each line.
void Complain(const std::string& message);
void ComplainLines(const std::string& message);

#endif
