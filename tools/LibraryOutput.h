// LibraryOutput.h: keeps what the library writes to standard output (parse
// error lines, bytes its scanners echo) out of the command's own output.
//
// For as long as a scope lives, file descriptor 1 points at standard error
// or at the null device; the library's stdio and iostream output, which
// share the process's stdout, follow it there. Write nothing of the
// command's own to stdout inside a scope: it would be routed too.
#ifndef RECIPLINE_TOOLS_LIBRARYOUTPUT_H
#define RECIPLINE_TOOLS_LIBRARYOUTPUT_H

#include <string>

enum class LibraryOutput {
    ToStderr,  // shown, apart from the command's output
    Discard,   // --quiet, and calls whose output was already shown once
};

// Before the library is loaded: tells it, through the environment variable
// it reads once as it loads (RECIPLINE_DIAGNOSTICS), to write its lines to
// its standard output, where the scopes below catch them; whatever the
// command inherited is replaced, so that no setting sends them past the
// scopes. The command then shows them on standard error, each with the
// input it came from, or drops them with --quiet.
void RouteLibraryOutputAtLoad(LibraryOutput where);

class LibraryOutputScope {
public:
    // With pCaptured, what the library prints inside the scope goes to a
    // temporary file and is handed over in *pCaptured as the scope ends
    // (when no temporary file can be made, it goes where `where` says and
    // *pCaptured stays empty). Without it, it goes where `where` says.
    explicit LibraryOutputScope(LibraryOutput where, std::string* pCaptured = nullptr);
    ~LibraryOutputScope();
    LibraryOutputScope(const LibraryOutputScope&) = delete;
    LibraryOutputScope& operator=(const LibraryOutputScope&) = delete;

private:
    int m_nSavedStdout = -1;
    std::string* m_pCaptured = nullptr;
};

#endif
