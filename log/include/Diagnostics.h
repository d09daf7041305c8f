// Diagnostics.h: the two settings a host or an operator gives the module
// through its environment, read once when the module loads: whether
// tracing is on (RECIPLINE_TRACE), and where the parsing path's own output
// lines go (RECIPLINE_DIAGNOSTICS). No operation of the module changes
// either, so any thread may read them at any time.
#ifndef RECIPLINE_LOG_DIAGNOSTICS_H
#define RECIPLINE_LOG_DIAGNOSTICS_H

#include <cstdint>
#include <streambuf>

// "1" turns tracing on; "0", an empty or unset variable and any other text
// leave it off.
bool TraceSwitchFromText(const char* pszValue);
// RECIPLINE_TRACE as the process has it now.
bool TraceSwitchFromEnvironment();

// Where the PARSE ERROR lines and the bytes the recipient scanner echoes
// go. Standard output is the default, and zero, so a reader that runs
// before the module's static initialisation sees the default.
enum class DiagnosticsOutput : int32_t {
    kStdout = 0,
    kStderr = 1,
    kNone = 2,  // dropped: nothing is written anywhere
};

// "stdout", "stderr" or "none", exactly; anything else, or no value, is
// standard output.
DiagnosticsOutput DiagnosticsOutputFromText(const char* pszValue);
// RECIPLINE_DIAGNOSTICS as the process has it now.
DiagnosticsOutput DiagnosticsOutputFromEnvironment();

// The setting in force: read at load; tests may change it between calls.
extern DiagnosticsOutput g_eDiagnosticsOutput;

// Prints the line "\nPARSE ERROR: \"text\"\n" where the setting says: with
// printf on standard output, as one locked write on standard error (so
// that lines of different threads never cut into each other, which the
// Windows runtime's printf family does not promise), or nowhere.
void PrintParseError(const char* text);

// The stream buffer the recipient scanner echoes into when it was given no
// output stream of its own: std::cout's (as ever), one that writes each
// piece to the C runtime's stderr in one locked call (in order with
// PrintParseError's lines), or one that drops every byte and never fails.
// The last two hold no state, so every scanner on every thread may share
// them.
std::streambuf* DiagnosticsStreamBuf();
// What a scanner whose output buffer is pCurrent should echo into: pCurrent
// when the caller gave the scanner a stream of its own, otherwise (it holds
// std::cout's, or one of the buffers above from an earlier scan)
// DiagnosticsStreamBuf().
std::streambuf* EchoStreamBuf(std::streambuf* pCurrent);

#endif
