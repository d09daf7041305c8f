// LogWriter.cpp: the built-in writing entries. Each appends one line to the
// log file, stamped with the time, and only from verbosity 740 on. The
// file is open only for the one line; nothing is cached, so that several
// processes share one file and one option file. A line goes in whole or
// not at all: one that cannot be written (a full disk, a file-size limit)
// is taken out again and counted with the lines whose open failed.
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
std::atomic<int> g_nRotationNoted{0};
std::atomic<bool> g_bLogTorn{false};

namespace {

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

struct WidePath {
    explicit WidePath(const char* path) { ok = plat::Utf8ToWide(path, sz, sizeof sz / sizeof sz[0]) > 0; }
    plat::WChar sz[kLogPathSize + 1];
    bool ok;
};

enum class LineStart { Skipped, OpenFailed, Open };

// Steps shared by every writing entry: refresh the settings, test the
// verbosity, open the file.
LineStart BeginLine(LogLine* pLine)
{
    LoadLogSettings();
    g_LogFuncs.Load();
    if (g_LogFuncs.RuRIRaz_GetVerbosity() < kMinWriteVerbosity) return LineStart::Skipped;
    return OpenErrorLog(pLine) == 0 ? LineStart::Open : LineStart::OpenFailed;
}

// Writes one formatted line with one write call and ends it. The time is
// taken only now, after any wait in the open. True when it is in the log.
bool WriteErrorLine(LogLine& line, const char* format, ...)
{
    char szLine[kLineSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(szLine, sizeof szLine, format, args);
    va_end(args);
    szLine[sizeof szLine - 1] = 0;
    if (n > 0)
        WriteLogText(line, szLine, static_cast<size_t>(n) < sizeof szLine ? static_cast<size_t>(n) : sizeof szLine - 1);
    return FinishLogLine(line);
}

// The note on a rotation that did not happen, once when the trouble
// starts; the log then grows past its size until a rotation succeeds.
void NoteRotationTrouble(LogLine& line, int rotation)
{
    if (rotation == kRotationDone) {
        g_nRotationNoted = 0;
        return;
    }
    if (rotation != kRotationFailed && rotation != kRotationLockFailed) return;
    const int before = g_nRotationNoted.exchange(rotation);
    if (before == rotation) return;
    line.bRotationNoted = true;
    line.nNotedBefore = before;
    char szLine[kLineSize];
    if (rotation == kRotationFailed)
        WriteLogText(line, szLine,
                     FormatLine(szLine, sizeof szLine,
                                "%s%s** The log could not be moved to its backups by 'ControlLogFileSize' and was kept "
                                "**%s%s",
                                "\r\n", "\r\n", "\r\n", "\r\n"));
    else
        WriteLogText(line, szLine,
                     FormatLine(szLine, sizeof szLine,
                                "%s%s** The log was not rotated: 'ControlLogFileSize' could not take the rotation "
                                "lock **%s%s",
                                "\r\n", "\r\n", "\r\n", "\r\n"));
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

int OpenErrorLog(LogLine* pLine)
{
    LogLine& line = *pLine;
    line = LogLine();
    g_LogFuncs.Load();
    EnsureLogFilePath();
    WidePath path(g_szLogFilePath);
    if (!path.ok) {
        ++g_nFailedOpens;
        return -1;
    }

    // The whole wait of this line, shared by the rotation lock and the
    // file: another process that holds both stalls a line once, not twice.
    int waitSteps = kOpenRetries;
    int64_t size = 0;
    if (!plat::FileSize(path.sz, &size)) size = 0;
    int rotation = kRotationDone;
    if (size >= g_nErrLogMaxSize) {
        rotation = ControlLogFileSize(g_szLogFilePath, &waitSteps);
        if (rotation == kRotationDone) size = 0;
    }

    // Another writer holds the file for one line at a time: wait for it,
    // up to about three seconds. Any other failure (no such directory, a
    // name too long, no right to write) will not pass by waiting.
    int retries = 0;
    bool bHeld = false;
    plat::LogFileHandle h = plat::OpenLogForAppend(path.sz, &bHeld);
    while (h == plat::kNoLogFile && bHeld && retries < waitSteps) {
        plat::SleepMs(kRetryMs);
        ++retries;
        h = plat::OpenLogForAppend(path.sz, &bHeld);
    }
    if (h == plat::kNoLogFile) {
        ++g_nFailedOpens;
        return -1;
    }
    line.h = h;
    if (!plat::LogPosition(h, &line.start)) line.start = -1;

    char szLine[kLineSize];
    // A line that could not be cut off after a failed write is ended first.
    if (g_bLogTorn.exchange(false) && line.start != 0) WriteLogText(line, "\r\n", 2);
    if (size == 0) {
        char szDate[32];
        plat::LocalDateText(szDate, sizeof szDate);
        WriteLogText(line, szLine,
                     FormatLine(szLine, sizeof szLine, "%.24s -- Brackenfold Log File --%s%s", szDate, "\r\n", "\r\n"));
    }
    if (retries > 0)
        WriteLogText(line, szLine,
                     FormatLine(szLine, sizeof szLine, "%s%s** %d ZR_OPEN Retries Were Required **%s%s", "\r\n", "\r\n",
                                retries, "\r\n", "\r\n"));
    line.nReported = g_nFailedOpens.exchange(0);
    if (line.nReported > 0)
        WriteLogText(
            line, szLine,
            FormatLine(szLine, sizeof szLine,
                       "%s%s** The previous %d logging attempts were thwarted by 'OpenErrorLog' failures **%s%s",
                       "\r\n", "\r\n", static_cast<int>(line.nReported), "\r\n", "\r\n"));
    NoteRotationTrouble(line, rotation);
    return 0;
}

void WriteLogText(LogLine& line, const char* text, size_t cb)
{
    if (line.bFailed || cb == 0) return;
    if (!plat::WriteLog(line.h, text, cb)) line.bFailed = true;
}

bool FinishLogLine(LogLine& line)
{
    if (!line.bFailed) {
        plat::CloseLog(line.h);
        return true;
    }
    // Nobody else writes while we hold the file, so cutting back to where
    // this line began takes away exactly its bytes, its notes included.
    if (line.start < 0 || !plat::TruncateLog(line.h, line.start)) g_bLogTorn = true;
    plat::CloseLog(line.h);
    // The notes went with it: their lost lines and this one are reported
    // by the next line that gets through, and the rotation note again.
    g_nFailedOpens += line.nReported + 1;
    if (line.bRotationNoted) g_nRotationNoted = line.nNotedBefore;
    return false;
}

namespace builtin {

int RuRIRaz_Error(const char* file, int line, int first, int second)
{
    LogLine log;
    if (BeginLine(&log) != LineStart::Open) return second;
    char szDate[32];
    plat::LocalDateText(szDate, sizeof szDate);
    WriteErrorLine(log, "%.24s: Error %d.%d at %.256s line %d%s", szDate, first, second, file, line, "\r\n");
    return second;
}

int RuRIRaz_Error_L(const char* file, int line, long first, long second)
{
    LogLine log;
    if (BeginLine(&log) != LineStart::Open) return static_cast<int>(second);
    char szDate[32];
    plat::LocalDateText(szDate, sizeof szDate);
    // The second value is shown in hexadecimal and as an int, as the
    // line has always had it.
    WriteErrorLine(log, "%.24s: Error 0x%lx.%ld.0x%lx.%d at %.256s line %d%s", szDate, first, first, second,
                   static_cast<int>(second), file, line, "\r\n");
    return static_cast<int>(second);
}

int RuRIRaz_Error_S(const char* file, int line, const char* text, int code)
{
    LogLine log;
    if (BeginLine(&log) != LineStart::Open) return code;
    char szDate[32];
    plat::LocalDateText(szDate, sizeof szDate);
    WriteErrorLine(log, "%.24s: Error %.150s.%d at %.256s line %d%s", szDate, text, code, file, line, "\r\n");
    return code;
}

int RuRIRaz_Error_SL(const char* file, int line, const char* text, long first, int second)
{
    LogLine log;
    if (BeginLine(&log) != LineStart::Open) return second;
    char szDate[32];
    plat::LocalDateText(szDate, sizeof szDate);
    WriteErrorLine(log, "%.24s: Error %.150s.%ld.%d at %.256s line %d%s", szDate, text, first, second, file, line,
                   "\r\n");
    return second;
}

// Trace0 and Trace00 report a lost line, whether its open or its write
// failed.
int RuRIRaz_Trace0(const char* text)
{
    LogLine log;
    const LineStart start = BeginLine(&log);
    if (start != LineStart::Open) return start == LineStart::OpenFailed ? -1 : 0;
    char szStamp[16];
    plat::LocalTimeStamp(szStamp, sizeof szStamp);
    return WriteErrorLine(log, "%s: %.490s%s", szStamp, text, "\r\n") ? 0 : -1;
}

int RuRIRaz_Trace00(const char* text)
{
    LogLine log;
    const LineStart start = BeginLine(&log);
    if (start != LineStart::Open) return start == LineStart::OpenFailed ? -1 : 0;
    WriteLogText(log, text, std::strlen(text));
    WriteLogText(log, "\r\n", 2);
    return FinishLogLine(log) ? 0 : -1;
}

int RuRIRaz_Trace1(const char* file, int line, const char* text)
{
    LogLine log;
    if (BeginLine(&log) != LineStart::Open) return 0;
    char szStamp[16];
    plat::LocalTimeStamp(szStamp, sizeof szStamp);
    WriteErrorLine(log, "%s: %.190s at %.256s line %d%s", szStamp, text, file, line, "\r\n");
    return 0;
}

int RuRIRaz_BackupLogFile()
{
    return 0;
}

void RuRIRaz_SetProfileID(const char*) {}

const char* RuRIRaz_GetProfileID()
{
    return "";
}

}  // namespace builtin
