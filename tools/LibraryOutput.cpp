// LibraryOutput.cpp: the library's own output setting, and file descriptor 1
// routed around library calls.
#include "LibraryOutput.h"

#include <cstdio>

#include "HostOs.h"

namespace {

// Opened once: a batch makes many calls.
int NullDeviceFd()
{
    static int s_fd = OpenNullDeviceFd();
    return s_fd;
}

}  // namespace

void RouteLibraryOutputAtLoad(LibraryOutput where)
{
    SetEnvironmentValue("RECIPLINE_DIAGNOSTICS", where == LibraryOutput::ToStderr ? "stderr" : "none");
}

LibraryOutputScope::LibraryOutputScope(LibraryOutput where)
{
    // Whatever the command buffered belongs to its own output and must
    // leave before the descriptor changes.
    std::fflush(stdout);
    int target = where == LibraryOutput::ToStderr ? 2 : NullDeviceFd();
    if (target < 0) target = 2;
    m_nSavedStdout = DuplicateFd(1);
    if (m_nSavedStdout >= 0 && !RedirectFd(target, 1)) {
        CloseFd(m_nSavedStdout);
        m_nSavedStdout = -1;
    }
}

LibraryOutputScope::~LibraryOutputScope()
{
    // The library's bytes still in stdio's buffer go where they were routed.
    std::fflush(stdout);
    if (m_nSavedStdout >= 0) {
        RedirectFd(m_nSavedStdout, 1);
        CloseFd(m_nSavedStdout);
    }
}
