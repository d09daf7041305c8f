// Commands.h: what every command of recipline shares, and the table of
// commands.
#ifndef RECIPLINE_TOOLS_COMMANDS_H
#define RECIPLINE_TOOLS_COMMANDS_H

#include <functional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ExitStatus.h"
#include "HeaderReader.h"
#include "HostLibrary.h"
#include "LibraryOutput.h"
#include "RecipientStore.h"

struct JsonRecord;

// The loaded library and one parser object, opened only once a command has
// checked its options, so that usage errors and --help need no library.
class Session {
public:
    Session(std::string modulePath, LibraryOutput where) : m_modulePath(std::move(modulePath)), m_where(where) {}
    // Loads the library and creates the parser; complains and returns false
    // when either fails.
    bool Open();
    const LoadedLibrary& Lib() const { return m_lib; }
    IRecipParser* Parser() const { return m_parser.Get(); }
    // Where the library's standard output goes during calls.
    LibraryOutput Where() const { return m_where; }

    // The input the next calls work on ("line 7"), named in front of each
    // line the library prints; while none is named, its bytes go to
    // standard error as they are.
    void SetInput(std::string where) { m_input = std::move(where); }
    // --strict: an input on which the library printed fails. StrictFailure
    // gives the reason for the last Parse, or false when it printed
    // nothing or --strict is not given.
    void SetStrict(bool strict) { m_strict = strict; }
    bool StrictFailure(std::string* pReason) const;
    // What ends each record of a form that is one record a line: a line
    // end, or with --null a zero byte.
    void SetRecordEnd(char end) { m_recordEnd = end; }
    char RecordEnd() const { return m_recordEnd; }
    // The texts of the PARSE ERROR lines of what the last Parse printed,
    // read from it once as it was caught.
    const std::vector<std::string>& LibrarySyntaxErrors() const { return m_syntaxErrors; }
    // Keeps what a Parse printed and shows it on standard error, as
    // SetInput says (unless --quiet).
    void TakeLibraryPrinted(std::string printed);

private:
    void ReportLibraryPrinted();

    std::string m_modulePath;
    LibraryOutput m_where;
    std::string m_input;
    std::string m_printed;
    std::vector<std::string> m_syntaxErrors;
    bool m_strict = false;
    char m_recordEnd = '\n';
    LoadedLibrary m_lib;
    Owned<IRecipParser> m_parser;
};

struct Command {
    const char* pszName;
    const char* pszSummary;  // one line for the overall help
    const char* pszHelp;     // the command's --help text
    std::vector<OptionSpec> options;
    int (*pfnRun)(const CommandLine& cmd, Session& session);
    bool bFileOperands = false;  // its operands are files (a shell completes paths)
};

extern const Command kParseCommand;
extern const Command kFormatCommand;
extern const Command kQuoteCommand;
extern const Command kUnquoteCommand;
extern const Command kHeadersCommand;
extern const Command kCheckCommand;

// The tables the option reader, the help and the shell completion scripts
// (Completion.h) go by (CommandTable.cpp): the commands in the order the
// overall help lists them; the options every command takes besides its
// own; the program's own options, before the command's name.
const std::vector<const Command*>& AllCommands();
const std::vector<OptionSpec>& CommonOptions();
const std::vector<OptionSpec>& ProgramOptions();

// Parses text into *pRecipients, the library's output routed as the session
// says. Used by parse and format.
bool ParseToList(Session& session, const std::string& text, Owned<IRecipList>* pList, CallFailure* pFailure);

// Calls fn for each header field (with its folded lines) of each argument,
// or of standard input when there are none; where names the field's first
// line ("argument 2, line 1", "line 7"). For parse --header and check --header.
void ForEachHeaderField(const std::vector<std::string>& args,
                        const std::function<void(const HeaderField&, const std::string&)>& fn);

// The value of a field to parse: false, with the reason (also reported on
// standard error), for a line that is no field or a field over 16 MB; a
// value cut at a zero byte is reported and parsed.
bool UsableFieldValue(const HeaderField& field, const std::string& where, std::string* pValue, std::string* pReason);

// Runs the work of one input. When an allocation fails in it
// (std::bad_alloc; what the work held is given back as the stack unwinds),
// complains naming where, raises *pStatus to "call failed" and returns
// false, so that the caller writes the input's record with
// OutOfMemoryReason(); the run goes on with the next input.
// beforeNote, when given, is called before the complaint.
bool SurvivedOutOfMemory(const std::function<void()>& work, const std::string& where, int* pStatus,
                         const std::function<void()>& beforeNote = nullptr);
std::string OutOfMemoryReason();

// Writes text and a line end to standard output (PrintText: the text
// alone; PrintRecord: the text and end, a line end or with --null a zero
// byte); a failed write ends the run (OutputErrors.h).
void PrintLine(const std::string& text);
void PrintText(const std::string& text);
void PrintRecord(const std::string& text, char end);

// One call of an operation that hands out its text through a caller buffer.
using BufferCall = std::function<HRESULT(char* buf, int32_t cb, int32_t* pcch)>;

// Fetches the text of call as the protocol asks (FetchText.h): first with
// no buffer, to learn the size, then with a buffer of that size. The first
// call's standard output goes where `where` says; the second call, which
// repeats it, is silenced so that nothing shows twice.
bool FetchLibraryText(const std::string& operation, const BufferCall& call, LibraryOutput where, std::string* pText,
                      CallFailure* pFailure);

// Writes one JSON line (Json.h) of head's place and the recipients, a
// piece at a time, so that no line is ever held whole; end ends it.
void PrintRecordJson(const JsonRecord& head, const RecipientStore& recipients, char end = '\n');

// Fetches one text through the buffer protocol and prints it as a record
// (ended as the session says); on failure (the command's own allocation
// failure among them) complains, naming the input line, raises *pStatus to
// "call failed" and prints an empty record.
void PrintFetchedText(const char* pszOperation, const BufferCall& call, Session& session, const InputLine& line,
                      int* pStatus);

#endif
