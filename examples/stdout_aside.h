/* stdout_aside.h: for a host linked with the library, what the library
   prints on standard output while it parses (PARSE ERROR lines, bytes no
   rule takes) sent to standard error, so that standard output carries the
   host's results alone. Descriptor 1 points at standard error around the
   call; for one thread at a time. A host that loads the module at run
   time sets RECIPLINE_DIAGNOSTICS=stderr before loading it instead
   (load_at_run_time.cpp); a linked module has read it before main. */
#ifndef STDOUT_ASIDE_H
#define STDOUT_ASIDE_H
#include <stdio.h>
#if defined(_WIN32)
#include <io.h>
#define aside_dup _dup
#define aside_dup2 _dup2
#define aside_close _close
#else
#include <unistd.h>
#define aside_dup dup
#define aside_dup2 dup2
#define aside_close close
#endif

static int stdout_aside_begin(void)
{
    int saved;
    fflush(stdout);
    saved = aside_dup(1);
    if (saved >= 0) aside_dup2(2, 1);
    return saved;
}

static void stdout_aside_end(int saved)
{
    fflush(stdout);
    if (saved < 0) return;
    aside_dup2(saved, 1);
    aside_close(saved);
}
#endif
