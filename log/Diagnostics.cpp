// Diagnostics.cpp: the settings read from the environment at load, and the
// streams the parsing path writes to.
#include "Diagnostics.h"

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

std::FILE* DiagnosticsFile()
{
    switch (g_eDiagnosticsOutput) {
    case DiagnosticsOutput::kStderr: return stderr;
    case DiagnosticsOutput::kNone: return nullptr;
    case DiagnosticsOutput::kStdout: break;
    }
    return stdout;
}

namespace {

DropAll& DropAllBuf()
{
    static DropAll s_dropAll;
    return s_dropAll;
}

}  // namespace

std::streambuf* DiagnosticsStreamBuf()
{
    switch (g_eDiagnosticsOutput) {
    case DiagnosticsOutput::kStderr: return std::cerr.rdbuf();
    case DiagnosticsOutput::kNone: return &DropAllBuf();
    case DiagnosticsOutput::kStdout: break;
    }
    return std::cout.rdbuf();
}

std::streambuf* EchoStreamBuf(std::streambuf* pCurrent)
{
    const bool bOurs = pCurrent == std::cout.rdbuf() || pCurrent == std::cerr.rdbuf() || pCurrent == &DropAllBuf();
    return bOurs ? DiagnosticsStreamBuf() : pCurrent;
}
