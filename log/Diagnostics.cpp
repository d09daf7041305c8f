// Diagnostics.cpp: the settings read from the environment at load, and the
// streams the parsing path writes to.
#include "Diagnostics.h"

#include <stdio.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "Platform.h"

namespace {

// Longer values are none of the recognised ones.
constexpr size_t kValueBuffer = 16;

// A stream buffer that takes every byte and keeps none. It has no put
// area, so each write reaches xsputn or overflow, and neither touches a
// member: one instance serves every thread.
class DropAll : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Takes and releases standard error's own lock, which the C runtime's
// calls on that stream take too, so that a line written in several calls
// is never cut by another thread's bytes.
void LockStderr()
{
#if defined(_WIN32)
    _lock_file(stderr);
#else
    flockfile(stderr);
#endif
}

void UnlockStderr()
{
#if defined(_WIN32)
    _unlock_file(stderr);
#else
    funlockfile(stderr);
#endif
}

// A stream buffer over the C runtime's stderr, each write one locked call.
// std::cerr's buffer is not used: on Windows its writes do not take the
// stream's lock, and echoed bytes landed inside other threads' lines. No
// put area and no members, so one instance serves every thread.
class ToStderr : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(c, stderr) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        LockStderr();
        const size_t cb = std::fwrite(s, 1, static_cast<size_t>(n), stderr);
        UnlockStderr();
        return static_cast<std::streamsize>(cb);
    }
};

}  // namespace

bool TraceSwitchFromText(const char* pszValue)
{
    return pszValue && std::strcmp(pszValue, "1") == 0;
}

bool TraceSwitchFromEnvironment()
{
    char szValue[kValueBuffer];
    return plat::EnvironmentValue("RECIPLINE_TRACE", szValue, sizeof szValue) && TraceSwitchFromText(szValue);
}

DiagnosticsOutput DiagnosticsOutputFromText(const char* pszValue)
{
    if (pszValue && std::strcmp(pszValue, "stderr") == 0) return DiagnosticsOutput::kStderr;
    if (pszValue && std::strcmp(pszValue, "none") == 0) return DiagnosticsOutput::kNone;
    return DiagnosticsOutput::kStdout;
}

DiagnosticsOutput DiagnosticsOutputFromEnvironment()
{
    char szValue[kValueBuffer];
    if (!plat::EnvironmentValue("RECIPLINE_DIAGNOSTICS", szValue, sizeof szValue)) return DiagnosticsOutput::kStdout;
    return DiagnosticsOutputFromText(szValue);
}

DiagnosticsOutput g_eDiagnosticsOutput = DiagnosticsOutputFromEnvironment();

void PrintParseError(const char* text)
{
    switch (g_eDiagnosticsOutput) {
    case DiagnosticsOutput::kStdout: std::printf("\nPARSE ERROR: \"%s\"\n", text); return;
    case DiagnosticsOutput::kStderr:
        // The stream's lock held across the pieces: each is a call of its
        // own, and stderr is unbuffered.
        LockStderr();
        std::fputs("\nPARSE ERROR: \"", stderr);
        std::fputs(text, stderr);
        std::fputs("\"\n", stderr);
        UnlockStderr();
        return;
    case DiagnosticsOutput::kNone: return;
    }
}

namespace {

DropAll& DropAllBuf()
{
    static DropAll s_dropAll;
    return s_dropAll;
}

ToStderr& ToStderrBuf()
{
    static ToStderr s_toStderr;
    return s_toStderr;
}

}  // namespace

std::streambuf* DiagnosticsStreamBuf()
{
    switch (g_eDiagnosticsOutput) {
    case DiagnosticsOutput::kStderr: return &ToStderrBuf();
    case DiagnosticsOutput::kNone: return &DropAllBuf();
    case DiagnosticsOutput::kStdout: break;
    }
    return std::cout.rdbuf();
}

std::streambuf* EchoStreamBuf(std::streambuf* pCurrent)
{
    const bool bOurs = pCurrent == std::cout.rdbuf() || pCurrent == &ToStderrBuf() || pCurrent == &DropAllBuf();
    return bOurs ? DiagnosticsStreamBuf() : pCurrent;
}
