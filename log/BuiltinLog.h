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
// keeping up to count (at most 16) backups. 0 when the file at path is
// gone afterwards, -1 when a delete or rename failed.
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

// Re-reads "ErrLogMaxSize" and "ErrLogBackups"; runs before every line.
void LoadLogSettings();
// Opens the log for appending, rotating it first when it has reached its
// size, waiting up to 60 retries of 50 ms for another writer, and writing
// the header, retries and lost-lines lines as they fall due. 0 with *ph
// open (the caller writes and closes it) or -1.
int OpenErrorLog(plat::LogFileHandle* ph);
// Rotates the file under the named mutex when it is still too big. 0 when
// the file is now empty or gone, else non-zero.
int ControlLogFileSize(const char* path);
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
