// LibraryOutput.h: keeps what the library writes to standard output (parse
// error lines, bytes its scanners echo) out of the command's own output.
//
// For as long as a scope lives, file descriptor 1 points at standard error
// or at the null device; the library's stdio and iostream output, which
// share the process's stdout, follow it there. Write nothing of the
// command's own to stdout inside a scope: it would be routed too.
#ifndef RECIPLINE_TOOLS_LIBRARYOUTPUT_H
#define RECIPLINE_TOOLS_LIBRARYOUTPUT_H

enum class LibraryOutput {
    ToStderr,  // shown, apart from the command's output
    Discard,   // --quiet, and calls whose output was already shown once
};

// Before the library is loaded: tells it, through the environment variable
// it reads once as it loads (RECIPLINE_DIAGNOSTICS), to write its lines to
// standard error, or nowhere for Discard. Whatever the command inherited is
// replaced, so that no setting sends them into the command's output or
// past --quiet. The scopes below stay around every call all the same.
void RouteLibraryOutputAtLoad(LibraryOutput where);

class LibraryOutputScope {
public:
    explicit LibraryOutputScope(LibraryOutput where);
    ~LibraryOutputScope();
    LibraryOutputScope(const LibraryOutputScope&) = delete;
    LibraryOutputScope& operator=(const LibraryOutputScope&) = delete;

private:
    int m_nSavedStdout = -1;
};

#endif
