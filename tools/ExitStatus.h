// ExitStatus.h: the command's exit statuses, which every part of the
// command may end with (the output errors below the commands as well).
#ifndef RECIPLINE_TOOLS_EXITSTATUS_H
#define RECIPLINE_TOOLS_EXITSTATUS_H

enum ExitStatus {
    kExitOk = 0,
    kExitCallFailed = 1,   // a library call failed, or the library could not be loaded
    kExitInputFailed = 1,  // an input could not be read (bad JSON, a character the code
                           // page lacks, a field too long), or check flagged a recipient
    kExitUsage = 2,        // a bad option
    kExitOutput = 3,       // standard output could not be written
};

#endif
