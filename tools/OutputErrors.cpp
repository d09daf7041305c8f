// OutputErrors.cpp: a failed write to standard output ends the run.
#include "OutputErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ExitStatus.h"
#include "OutputOs.h"

void EndIfOutputFailed()
{
    if (!std::ferror(stdout)) return;
    const int error = errno;
    // Whatever is still buffered cannot be written either; _Exit leaves it.
    if (!IsBrokenPipe(error)) {
        std::fprintf(stderr, "recipline: cannot write to standard output: %s\n",
                     error ? std::strerror(error) : "a write failed");
        std::fflush(stderr);
        std::_Exit(kExitOutput);
    }
    std::fflush(stderr);
    std::_Exit(kExitOk);
}

void FlushOutputOrEnd()
{
    std::fflush(stdout);
    EndIfOutputFailed();
}
