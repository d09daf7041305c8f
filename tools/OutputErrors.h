// OutputErrors.h: what the command does when standard output cannot be
// written. Only the command's one thread writes there.
#ifndef RECIPLINE_TOOLS_OUTPUTERRORS_H
#define RECIPLINE_TOOLS_OUTPUTERRORS_H

// Called right after each write or flush of standard output. When it
// failed, ends the process: quietly with status 0 when the reader of a
// pipe has gone (the end of `| head`: it has what it wanted), otherwise
// with "recipline: cannot write to standard output: REASON" and status 3
// (a full disk, a closed descriptor).
void EndIfOutputFailed();

// Flushes standard output, then as above.
void FlushOutputOrEnd();

#endif
