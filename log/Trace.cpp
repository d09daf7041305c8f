// Trace.cpp: LogTrace, the trace switch as the environment sets it, and
// the built-in verbosity with its cache.
#include "Trace.h"

#include <cstdarg>
#include <cstring>
#include <mutex>

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "Diagnostics.h"
#include "LogFuncs.h"
#include "RecipTrace.h"
#include "TracePoints.h"

// Static initialisation: in the DLL this runs under the loader lock, which
// the environment read allows (it loads nothing).
int32_t g_bTraceEnabled = TraceSwitchFromEnvironment() ? 1 : 0;
std::atomic<int32_t> g_nVerbosity{-1};

namespace {
// The recipient's trace lines (CRecip::GetProps) come here; the model
// itself knows nothing of the log.
void TraceRecipLine(const char* pszText)
{
    LogTrace(0, 1, pszText);
}
const RecipTraceSink kRecipTrace{&g_bTraceEnabled, &TraceRecipLine, &TracePropertyLine};
[[maybe_unused]] const bool g_bRecipTraceInstalled = (SetRecipTraceSink(&kRecipTrace), true);

// Serialises the first read of the option with each other and with
// SetVerbosity, so that concurrent first calls read the option once.
std::mutex g_VerbosityMutex;
}  // namespace

void LogTrace(int level, int argCount, const char* text, ...)
{
    char szBuffer[3050];
    std::memset(szBuffer, 0, sizeof szBuffer);

    g_LogFuncs.Load();
    // The level test comes first, so a dropped line costs one query and no
    // formatting.
    if (level > g_LogFuncs.RuRIRaz_GetVerbosity()) return;

    if (argCount <= 1) {
        g_LogFuncs.Load();
        g_LogFuncs.RuRIRaz_Trace0(text);
        return;
    }
    va_list args;
    va_start(args, text);
    plat::FormatTraceText(szBuffer, text, args);
    va_end(args);
    g_LogFuncs.Load();
    g_LogFuncs.RuRIRaz_Trace0(szBuffer);
}

namespace builtin {

int RuRIRaz_GetVerbosity()
{
    const int32_t nCached = g_nVerbosity.load();
    if (nCached != -1) return nCached;
    std::unique_lock<std::mutex> lock(g_VerbosityMutex, std::defer_lock);
    try {
        lock.lock();
    } catch (const std::exception&) {
        // Without the lock the option may be read twice; nothing worse.
    }
    int32_t n = g_nVerbosity.load();
    if (n == -1) {
        // An option that holds -1 leaves the cache empty, and is read
        // again on the next call.
        n = ReadConfigInt("zrwin", "TranslatorLogVerbosity", 0);
        g_nVerbosity.store(n);
    }
    return n;
}

void RuRIRaz_SetVerbosity(int verbosity)
{
    std::unique_lock<std::mutex> lock(g_VerbosityMutex, std::defer_lock);
    try {
        lock.lock();
    } catch (const std::exception&) {
    }
    g_nVerbosity.store(verbosity);
}

}  // namespace builtin
