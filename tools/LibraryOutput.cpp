// LibraryOutput.cpp: the library's own output setting, and file descriptor 1
// routed around library calls.
#include "LibraryOutput.h"

#include <cstdio>

#include "HostOs.h"
#include "OutputErrors.h"
#include "OutputOs.h"

namespace {

// Opened once: a batch makes many calls.
int NullDeviceFd()
{
    static int s_fd = OpenNullDeviceFd();
    return s_fd;
}

int CaptureFd()
{
    static int s_fd = OpenCaptureFd();
    return s_fd;
}

}  // namespace

void RouteLibraryOutputAtLoad(LibraryOutput where)
{
    // Even with --quiet: check and --strict read the PARSE ERROR lines.
    (void)where;
    SetEnvironmentValue("RECIPLINE_DIAGNOSTICS", "stdout");
}

LibraryOutputScope::LibraryOutputScope(LibraryOutput where, std::string* pCaptured)
{
    // Whatever the command buffered belongs to its own output and must
    // leave before the descriptor changes.
    FlushOutputOrEnd();
    int target = where == LibraryOutput::ToStderr ? 2 : NullDeviceFd();
    if (target < 0) target = 2;
    if (pCaptured) {
        pCaptured->clear();
        if (CaptureFd() >= 0) {
            target = CaptureFd();
            m_pCaptured = pCaptured;
        }
    }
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
    if (m_pCaptured && !TakeCapturedBytes(CaptureFd(), m_pCaptured)) m_pCaptured->clear();
    if (m_nSavedStdout >= 0) {
        RedirectFd(m_nSavedStdout, 1);
        CloseFd(m_nSavedStdout);
    }
}
