// LogWriter.cpp: the built-in writing entries. Each appends one line to the
// log file, stamped with the time, and only from verbosity 740 on. The
// file is open only for the one line; nothing is cached, so that several
// processes share one file and one option file.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"

std::atomic<int32_t> g_nErrLogMaxSize{0};
std::atomic<int32_t> g_nErrLogBackups{0};
std::atomic<int32_t> g_nBackupCount{0};
std::atomic<int32_t> g_nFailedOpens{0};

namespace {

constexpr int kOpenRetries = 60;
constexpr unsigned kRetryMs = 50;
constexpr size_t kLineSize = 1024;  // every line's fields are bounded well below this

// Formats into a fixed buffer; the result is the length actually there.
size_t FormatLine(char* dst, size_t cbDst, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(dst, cbDst, format, args);
    va_end(args);
    dst[cbDst - 1] = 0;
    if (n < 0) {
        dst[0] = 0;
        return 0;
    }
    return static_cast<size_t>(n) < cbDst ? static_cast<size_t>(n) : cbDst - 1;
}

void WriteText(plat::LogFileHandle h, const char* text, size_t cb) { plat::WriteLog(h, text, cb); }

struct WidePath {
    explicit WidePath(const char* path) { ok = plat::Utf8ToWide(path, sz, sizeof sz / sizeof sz[0]) > 0; }
    plat::WChar sz[kLogPathSize + 1];
    bool ok;
};

enum class LineStart { Skipped, OpenFailed, Open };

// Steps shared by every writing entry: refresh the settings, test the
// verbosity, open the file.
LineStart BeginLine(plat::LogFileHandle* ph)
{
    LoadLogSettings();
    g_LogFuncs.Load();
    if (g_LogFuncs.RuRIRaz_GetVerbosity() < kMinWriteVerbosity) return LineStart::Skipped;
    return OpenErrorLog(ph) == 0 ? LineStart::Open : LineStart::OpenFailed;
}

// Writes one formatted line with one write call and closes the file. The
// time is taken only now, after any wait in the open.
void WriteErrorLine(plat::LogFileHandle h, const char* format, ...)
{
    char szLine[kLineSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(szLine, sizeof szLine, format, args);
    va_end(args);
    szLine[sizeof szLine - 1] = 0;
    if (n > 0) WriteText(h, szLine, static_cast<size_t>(n) < sizeof szLine ? static_cast<size_t>(n) : sizeof szLine - 1);
    plat::CloseLog(h);
}

}  // namespace

void LoadLogSettings()
{
    EnsureLogFilePath();
    g_nErrLogMaxSize = ReadConfigInt("General", "ErrLogMaxSize", 500000);
    g_nErrLogBackups = ReadConfigInt("General", "ErrLogBackups", 0);
    g_nBackupCount = g_nErrLogBackups >= 1 ? g_nErrLogBackups.load() : 1;
    g_LogFuncs.Load();
    if (!g_LogFuncs.RuRIRaz_LoadSettings.IsEmpty()) g_LogFuncs.RuRIRaz_LoadSettings();
}

int OpenErrorLog(plat::LogFileHandle* ph)
{
    g_LogFuncs.Load();
    EnsureLogFilePath();
    WidePath path(g_szLogFilePath);
    if (!path.ok) {
        ++g_nFailedOpens;
        return -1;
    }

    int64_t size = 0;
    if (!plat::FileSize(path.sz, &size)) size = 0;
    if (size >= g_nErrLogMaxSize && ControlLogFileSize(g_szLogFilePath) == 0) size = 0;

    // Another writer holds the file for one line at a time: wait for it,
    // up to about three seconds.
    int retries = 0;
    plat::LogFileHandle h = plat::OpenLogForAppend(path.sz);
    while (h == plat::kNoLogFile && retries < kOpenRetries) {
        plat::SleepMs(kRetryMs);
        ++retries;
        h = plat::OpenLogForAppend(path.sz);
    }
    if (h == plat::kNoLogFile) {
        ++g_nFailedOpens;
        return -1;
    }

    char szLine[kLineSize];
    if (size == 0) {
        char szDate[32];
        plat::LocalDateText(szDate, sizeof szDate);
        WriteText(h, szLine, FormatLine(szLine, sizeof szLine, "%.24s -- Brackenfold Log File --%s%s", szDate, "\r\n", "\r\n"));
    }
    if (retries > 0)
        WriteText(h, szLine,
                  FormatLine(szLine, sizeof szLine, "%s%s** %d ZR_OPEN Retries Were Required **%s%s", "\r\n", "\r\n",
                             retries, "\r\n", "\r\n"));
    const int32_t nFailed = g_nFailedOpens.exchange(0);
    if (nFailed > 0)
        WriteText(h, szLine,
                  FormatLine(szLine, sizeof szLine,
                             "%s%s** The previous %d logging attempts were thwarted by 'OpenErrorLog' failures **%s%s",
                             "\r\n", "\r\n", static_cast<int>(nFailed), "\r\n", "\r\n"));
    *ph = h;
    return 0;
}

namespace builtin {

int RuRIRaz_Error(const char* file, int line, int first, int second)
{
    plat::LogFileHandle h;
    if (BeginLine(&h) != LineStart::Open) return second;
    char szDate[32];
    plat::LocalDateText(szDate, sizeof szDate);
    WriteErrorLine(h, "%.24s: Error %d.%d at %.256s line %d%s", szDate, first, second, file, line, "\r\n");
    return second;
}

int RuRIRaz_Error_L(const char* file, int line, long first, long second)
{
    plat::LogFileHandle h;
    if (BeginLine(&h) != LineStart::Open) return static_cast<int>(second);
    char szDate[32];
    plat::LocalDateText(szDate, sizeof szDate);
    // The second value is shown in hexadecimal and as an int, as the
    // line has always had it.
    WriteErrorLine(h, "%.24s: Error 0x%lx.%ld.0x%lx.%d at %.256s line %d%s", szDate, first, first, second,
                   static_cast<int>(second), file, line, "\r\n");
    return static_cast<int>(second);
}

int RuRIRaz_Error_S(const char* file, int line, const char* text, int code)
{
    plat::LogFileHandle h;
    if (BeginLine(&h) != LineStart::Open) return code;
    char szDate[32];
    plat::LocalDateText(szDate, sizeof szDate);
    WriteErrorLine(h, "%.24s: Error %.150s.%d at %.256s line %d%s", szDate, text, code, file, line, "\r\n");
    return code;
}

int RuRIRaz_Error_SL(const char* file, int line, const char* text, long first, int second)
{
    plat::LogFileHandle h;
    if (BeginLine(&h) != LineStart::Open) return second;
    char szDate[32];
    plat::LocalDateText(szDate, sizeof szDate);
    WriteErrorLine(h, "%.24s: Error %.150s.%ld.%d at %.256s line %d%s", szDate, text, first, second, file, line,
                   "\r\n");
    return second;
}

int RuRIRaz_Trace0(const char* text)
{
    plat::LogFileHandle h;
    const LineStart start = BeginLine(&h);
    if (start != LineStart::Open) return start == LineStart::OpenFailed ? -1 : 0;
    char szStamp[16];
    plat::LocalTimeStamp(szStamp, sizeof szStamp);
    WriteErrorLine(h, "%s: %.490s%s", szStamp, text, "\r\n");
    return 0;
}

int RuRIRaz_Trace00(const char* text)
{
    plat::LogFileHandle h;
    const LineStart start = BeginLine(&h);
    if (start != LineStart::Open) return start == LineStart::OpenFailed ? -1 : 0;
    WriteText(h, text, std::strlen(text));
    WriteText(h, "\r\n", 2);
    plat::CloseLog(h);
    return 0;
}

int RuRIRaz_Trace1(const char* file, int line, const char* text)
{
    plat::LogFileHandle h;
    if (BeginLine(&h) != LineStart::Open) return 0;
    char szStamp[16];
    plat::LocalTimeStamp(szStamp, sizeof szStamp);
    WriteErrorLine(h, "%s: %.190s at %.256s line %d%s", szStamp, text, file, line, "\r\n");
    return 0;
}

int RuRIRaz_BackupLogFile() { return 0; }

void RuRIRaz_SetProfileID(const char*) {}

const char* RuRIRaz_GetProfileID() { return ""; }

}  // namespace builtin
