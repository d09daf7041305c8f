// BuiltinLog.h: the built-in entry points that the table holds while no
// logging library provides them, and the state of the built-in log writer.
// Nothing here is called directly by the rest of the module: it goes
// through g_LogFuncs, so that a library export takes over.
#ifndef RECIPLINE_LOG_BUILTINLOG_H
#define RECIPLINE_LOG_BUILTINLOG_H

#include <atomic>
#include <cstdint>

#include "Platform.h"

namespace builtin {

// Writing entries. The Error entries return their last argument, so that a
// caller can log and return an error code in one expression; Trace0 and
// Trace00 return -1 when the log file failed to open, else 0.
int RuRIRaz_Error(const char* file, int line, int first, int second);
int RuRIRaz_Error_L(const char* file, int line, long first, long second);
int RuRIRaz_Error_S(const char* file, int line, const char* text, int code);
int RuRIRaz_Error_SL(const char* file, int line, const char* text, long first, int second);
int RuRIRaz_Trace0(const char* text);
int RuRIRaz_Trace00(const char* text);
int RuRIRaz_Trace1(const char* file, int line, const char* text);

// Rotation: the log file becomes backup 0 and each backup k becomes k+1,
// keeping up to count (at most 16) backups; with count 0 or less the log is
// deleted. A log that cannot become backup 0 is kept, never deleted. 0 when
// the file at path is gone afterwards, -1 when a delete or rename failed.
int RuRIRaz_MusicalBackups(const char* path, int count);
// Rotates the log into "ErrLogBackups" backups, or deletes it when that is
// 0. 0 when there is no log file.
int RuRIRaz_ErrorLogDelete();

int RuRIRaz_BackupLogFile();
void RuRIRaz_SetProfileID(const char* id);
const char* RuRIRaz_GetProfileID();

// Path entries. SetLogFileName replaces the file name and keeps the
// directory; SetLogFilePath takes the whole path. A path that does not fit
// g_szLogFilePath leaves the current one as it is.
void RuRIRaz_SetLogFileName(const char* name);
void RuRIRaz_SetLogFilePath(const char* path);
const char* RuRIRaz_GetLogFilePath();

// Verbosity, cached in g_nVerbosity (Trace.cpp).
int RuRIRaz_GetVerbosity();
void RuRIRaz_SetVerbosity(int verbosity);

}  // namespace builtin

// Lines are written only from this verbosity on.
constexpr int kMinWriteVerbosity = 740;

// Room for 260 characters of up to 6 bytes each, and the terminator.
constexpr size_t kLogPathSize = 1560;

extern char g_szLogFilePath[kLogPathSize];
extern std::atomic<int32_t> g_nErrLogMaxSize;
extern std::atomic<int32_t> g_nErrLogBackups;
extern std::atomic<int32_t> g_nBackupCount;
extern std::atomic<int32_t> g_nFailedOpens;
// The rotation trouble (one of the ControlLogFileSize results below) last
// noted in the log, 0 when none: a note is written when trouble starts or
// changes, not again for every line while it lasts, and a rotation that
// succeeds clears it.
extern std::atomic<int> g_nRotationNoted;
// A line could not be cut off after a failed write: the next one first
// ends the torn line.
extern std::atomic<bool> g_bLogTorn;

// How long one line may wait, in all: for the rotation lock and for the
// file together, in steps of 50 ms.
constexpr int kOpenRetries = 60;
constexpr unsigned kRetryMs = 50;

// One line on its way into the log: the open file and what is needed to
// take the line back when it cannot be written whole.
struct LogLine {
    plat::LogFileHandle h = plat::kNoLogFile;
    int64_t start = -1;           // the file's size before the line, -1 unknown
    int32_t nReported = 0;        // lost lines that this line's note reports
    bool bRotationNoted = false;  // this line noted rotation trouble
    int nNotedBefore = 0;         // and what was noted before it
    bool bFailed = false;
};

// Re-reads "ErrLogMaxSize" and "ErrLogBackups"; runs before every line.
void LoadLogSettings();
// Opens the log for appending, rotating it first when it has reached its
// size, waiting for another writer that holds it (the rotation lock and the
// file together at most 60 steps of 50 ms; failures other than the file
// being held are not waited for), and writing the header, retries,
// lost-lines and rotation notes as they fall due. 0 with line->h open (the
// caller writes with WriteLogText and ends with FinishLogLine) or -1, the
// line then counted as lost.
int OpenErrorLog(LogLine* line);
// Writes part of the line; after a failure nothing more is written.
void WriteLogText(LogLine& line, const char* text, size_t cb);
// Closes the file. A line that was not written whole is cut off again,
// with the notes written before it, and counted as lost, so that the next
// line starts on a line of its own and says how many were lost. True when
// the line is in the log.
bool FinishLogLine(LogLine& line);

// ControlLogFileSize's results. Every one but kRotationDone leaves the log
// as it is, and the line is appended to it without a header.
constexpr int kRotationDone = 0;         // the file is now empty or gone
constexpr int kRotationNotEmpty = -1;    // another writer rotated it and wrote since
constexpr int kRotationFailed = -2;      // the log could not be moved to its backups
constexpr int kRotationLockFailed = -3;  // the rotation lock could not be had

// Rotates the file under the named mutex when it is still too big. The
// wait for another rotation's lock takes 50 ms steps from *pnWaitSteps,
// which the open then has left for its retries (the whole 60 when null).
int ControlLogFileSize(const char* path, int* pnWaitSteps = nullptr);
// "DiVuzav.log" in the directory of the host's executable.
void SetDefaultLogFilePath();
// Sets the default path when none is set yet; safe against concurrent
// first use.
void EnsureLogFilePath();

// Index just past the directory part of a path (after its last separator,
// or after the drive), so that path[0, n) is the drive and directory.
size_t DirectoryLength(const char* path);
// Copies a and then b into dst of cbDst bytes; false, leaving dst
// untouched, when they do not fit.
bool JoinText(char* dst, size_t cbDst, const char* a, size_t cbA, const char* b);

#endif
