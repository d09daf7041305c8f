// ScannerPrologue.h: include only from the %top block of a flex scanner
// source. It points flex's buffer sizes at the process-wide value and turns
// LexerError's exit into an exception; RECIPLINE_SCANNER_ALLOCATORS, used
// once in the user-code section, defines the scanner's yyalloc, yyrealloc
// and yyfree (the source must say %option noyyalloc noyyrealloc noyyfree).
#ifndef RECIPLINE_PARSE_SCANNERPROLOGUE_H
#define RECIPLINE_PARSE_SCANNERPROLOGUE_H

#include "ScannerCommon.h"

// The buffer a scanner creates is sized for its own text.
#define YY_BUF_SIZE ScannerBufferSizeInForce()
// Read the whole text in one go. flex moves the token being matched to the
// front of its buffer at every refill, so refills of a few kilobytes would
// make one long token (a 100 MB comment) cost quadratic time.
#define YY_READ_BUF_SIZE ScannerBufferSizeInForce()
// LexerError is "cerr << msg << endl; exit(YY_EXIT_FAILURE);". Evaluating
// the status throws, so the host's process is never ended; msg is
// LexerError's parameter. If a flex version renames it, this stops
// compiling rather than exiting.
#define YY_EXIT_FAILURE ThrowScannerError(msg)

#define RECIPLINE_SCANNER_ALLOCATORS       \
    void* yyalloc(yy_size_t cb)            \
    {                                      \
        return ScannerAlloc(cb);           \
    }                                      \
    void* yyrealloc(void* p, yy_size_t cb) \
    {                                      \
        return ScannerRealloc(p, cb);      \
    }                                      \
    void yyfree(void* p)                   \
    {                                      \
        ScannerFree(p);                    \
    }

#endif
