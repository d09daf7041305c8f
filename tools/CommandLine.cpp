// CommandLine.cpp: option reading and input lines.
#include "CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HostOs.h"
#include "OutputErrors.h"
#include "Terminal.h"

// Sorts the words of a command into option values and positionals, and hands inputs to a callback
// one at a time. Read passes short-option words to ReadShort, and both record values in m_values
// under the long name, where Values and Value look them up. ForEachInput sends each argument or
// input line through Deliver, which cuts it at a zero byte, runs the callback and flushes. Read
// adds to what the object already holds, so a second call accumulates.
bool CommandLine::Read(const std::vector<std::string>& args, const std::vector<OptionSpec>& known, std::string* pError)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and stays a positional, which ForEachInput takes
        // for standard input.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            m_positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] != '-') {
            if (!ReadShort(args, &i, known, pError)) return false;
            continue;
        }
        size_t eq = arg.find('=');
        // Without an =, eq is npos and the whole word is the name; "--style=a=b" splits at the
        // first =, leaving the value "a=b".
        std::string name = arg.substr(0, eq);
        const OptionSpec* pSpec = nullptr;
        for (const OptionSpec& option : known) {
            if (name == option.pszName) pSpec = &option;
        }
        if (!pSpec) {
            *pError = "unknown option " + name;
            return false;
        }
        std::vector<std::string>& values = m_values[name];
        if (!pSpec->bTakesValue) {
            if (eq != std::string::npos) {
                *pError = "option " + name + " takes no value";
                return false;
            }
            // A flag stores an empty string for each use, so the size of Values tells how often it
            // was given.
            values.emplace_back();
        } else if (eq != std::string::npos) {
            values.push_back(arg.substr(eq + 1));
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like: in "--style --" the value is "--",
            // and options do not end there.
            values.push_back(args[++i]);
        } else {
            *pError = "option " + name + " needs a value";
            return false;
        }
    }
    return true;
}

bool CommandLine::ReadShort(const std::vector<std::string>& args, size_t* pIndex, const std::vector<OptionSpec>& known,
                            std::string* pError)
{
    const std::string& arg = args[*pIndex];
    // In "-qo json", q is recorded as a flag and the loop goes on; o has nothing after it, takes
    // "json" and returns.
    for (size_t pos = 1; pos < arg.size(); ++pos) {
        const std::string name = std::string("-") + arg[pos];
        const OptionSpec* pSpec = nullptr;
        for (const OptionSpec& option : known) {
            if (option.chShort && option.chShort == arg[pos]) pSpec = &option;
        }
        if (!pSpec) {
            *pError = "unknown option " + name;
            return false;
        }
        std::vector<std::string>& values = m_values[pSpec->pszName];
        if (!pSpec->bTakesValue) {
            // Without this test "-q=x" would go on to the = and be refused as an unknown option
            // instead.
            if (pos + 1 < arg.size() && arg[pos + 1] == '=') {
                *pError = "option " + name + " takes no value";
                return false;
            }
            values.emplace_back();
            continue;
        }
        // The rest of the word is the value, or else the next word.
        if (pos + 1 < arg.size()) {
            values.push_back(arg.substr(pos + 1));
        } else if (*pIndex + 1 < args.size()) {
            // Moving the caller's index keeps Read from visiting the value again as a word of its
            // own.
            values.push_back(args[++*pIndex]);
        } else {
            *pError = "option " + name + " needs a value";
            return false;
        }
        return true;
    }
    return true;
}

const std::vector<std::string>& CommandLine::Values(const std::string& name) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<std::string> kNone;
    auto it = m_values.find(name);
    return it == m_values.end() ? kNone : it->second;
}

std::string CommandLine::Value(const std::string& name, const std::string& fallback) const
{
    const std::vector<std::string>& values = Values(name);
    return values.empty() ? fallback : values.back();
}

bool ReadInt32(const std::string& text, int32_t* pValue)
{
    if (text.empty() || text.find_first_of(" \t\n") != std::string::npos) return false;
    errno = 0;
    char* pEnd = nullptr;
    long long value = std::strtoll(text.c_str(), &pEnd, 0);
    // errno catches what overflows long long, *pEnd trailing text as in "12x", and the comparisons
    // a number such as 3000000000.
    if (errno != 0 || *pEnd != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    *pValue = static_cast<int32_t>(value);
    return true;
}

void Complain(const std::string& message)
{
    // Results still buffered go out first, so that the complaint follows them when both streams
    // share a terminal.
    std::fflush(stdout);
    const std::string line = "recipline: " + EscapeControls(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void ComplainLines(const std::string& message)
{
    std::fflush(stdout);
    std::string lines = "recipline: ";
    size_t pos = 0;
    for (;;) {
        size_t end = message.find('\n', pos);
        // Splitting before escaping keeps the message's own line ends; a message that ends in "\n"
        // gets an empty last line.
        lines += EscapeControls(message.substr(pos, end == std::string::npos ? std::string::npos : end - pos)) + "\n";
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    std::fwrite(lines.data(), 1, lines.size(), stderr);
}

namespace {

void Deliver(InputLine* pLine, const std::function<void(const InputLine&)>& fn)
{
    size_t zero = pLine->text.find('\0');
    if (zero != std::string::npos) {
        Complain(pLine->where + ": holds a zero byte; the library sees only the text before it");
        pLine->text.resize(zero);
    }
    fn(*pLine);
    // Each result leaves at once, so that a program feeding lines through a
    // pipe reads each answer before it writes the next line. The library
    // calls flush stdout anyway, so this costs no extra writes.
    FlushOutputOrEnd();
}

}  // namespace

void ForEachInput(const std::vector<std::string>& args, const std::function<void(const InputLine&)>& fn)
{
    // A lone "-" is standard input, as for the tools beside this one.
    if (!args.empty() && !(args.size() == 1 && args[0] == "-")) {
        for (size_t i = 0; i < args.size(); ++i) {
            InputLine line{args[i], "argument " + std::to_string(i + 1)};
            Deliver(&line, fn);
        }
        return;
    }
    // Lines are handed on as they end, so a long batch is never held whole.
    std::string pending;
    size_t number = 0;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        long got = ReadStandardInput(chunk.data(), chunk.size());
        // A failed read ends the loop as the end of input does, so text left in pending is still
        // delivered.
        if (got < 0) Complain("cannot read standard input");
        if (got <= 0) break;
        size_t n = static_cast<size_t>(got);
        const char* p = chunk.data();
        const char* pEnd = p + n;
        while (p < pEnd) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)));
            if (!nl) {
                // The start of an unfinished line waits here until a later chunk brings its end.
                pending.append(p, pEnd);
                break;
            }
            pending.append(p, nl);
            // Tested on pending, not on the chunk, so a "\r" that ended the previous chunk is
            // dropped too.
            if (!pending.empty() && pending.back() == '\r') pending.pop_back();
            InputLine line{std::move(pending), "line " + std::to_string(++number)};
            Deliver(&line, fn);
            // A moved-from string has unspecified content, so it must be emptied before the next
            // line is appended.
            pending.clear();
            p = nl + 1;
        }
    }
    // Input that ends in "\n" leaves nothing here, so no extra empty line is delivered.
    if (!pending.empty()) {
        if (pending.back() == '\r') pending.pop_back();
        InputLine line{std::move(pending), "line " + std::to_string(++number)};
        Deliver(&line, fn);
    }
}
