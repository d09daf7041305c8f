// Platform.h: every operating-system service the library uses, and nothing
// else. Only platform/ (and the DLL entry) includes <windows.h> or
// <dlfcn.h>; the rest of the library sees just these declarations.
//
// win32/ implements them over the real Windows services; posix/ over our
// own equivalents (see ../log/README.md, "On Linux"). None of these functions throws:
// every failure is a false, null or zero result.
//
// Wide text is UTF-16 (char16_t) on both sides. Paths cross this surface as
// UTF-8 or UTF-16 and are converted at each file-system call.
#ifndef RECIPLINE_PLATFORM_H
#define RECIPLINE_PLATFORM_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace plat {

using WChar = char16_t;
using ModuleHandle = void*;
using LibraryHandle = void*;
using LogFileHandle = intptr_t;  // kNoLogFile when not open
using MutexHandle = intptr_t;    // kNoMutex when not open

constexpr LogFileHandle kNoLogFile = -1;
constexpr MutexHandle kNoMutex = -1;

// ---- text ----------------------------------------------------------------

// UTF-8 to UTF-16 into dst of cchDst units, always terminated. Returns the
// units written without the terminator, 0 for an empty text or a failure
// (a text that does not fit fails whole rather than being cut).
size_t Utf8ToWide(const char* src, WChar* dst, size_t cchDst);
// UTF-16 to UTF-8, the same way.
size_t WideToUtf8(const WChar* src, char* dst, size_t cbDst);
// UTF-16 to the process's multibyte code page (UTF-8 on Linux); a text
// that does not fit is cut at a character boundary.
size_t WideToCodePage(const WChar* src, char* dst, size_t cbDst);

// printf-style formatting without floating point, as the Windows user
// library does it: at most 1024 bytes including the terminator land in dst,
// which must hold that much. Returns the length written.
constexpr size_t kTraceFormatLimit = 1024;
int FormatTraceText(char* dst, const char* format, va_list args);

// ---- the clock and time texts -------------------------------------------

// One reading of the clock: the seconds since 1 January 1970 (UTC), the
// milliseconds past them, and the local time of day "hh:mm:ss" as the
// system gives it for the stamp. Read in its own object file
// (win32/Clock.cpp, posix/Clock.cpp) and nowhere else, so that a test
// executable can link a clock of its own in its place; the module always
// has this one.
struct ClockReading {
    int64_t seconds;
    int millis;
    char szTimeOfDay[16];
};
ClockReading ReadClock();
// The system's clock itself, which ReadClock reads (win32/SystemClock.cpp,
// posix/SystemClock.cpp); a test's clock falls back to it too.
ClockReading ReadSystemClock();

// The local date and time of ReadClock() as the runtime's time-to-text
// conversion gives it, e.g. "Wed Jan  2 02:03:55 1980\n" (24 characters
// and a newline). dst must hold 32 bytes.
void LocalDateText(char* dst, size_t cbDst);
// The local time of day of ReadClock() as "hh:mm:ss.mmm". dst must hold
// 16 bytes.
void LocalTimeStamp(char* dst, size_t cbDst);

// ---- paths ----------------------------------------------------------------

inline bool IsPathSeparator(char c)
{
#if defined(_WIN32)
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}
inline bool IsPathSeparator(WChar c)
{
    return c < 0x80 && IsPathSeparator(static_cast<char>(c));
}

// The separator put between a directory and a file name.
#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Length of the drive prefix of a path ("C:" on Windows, none elsewhere).
size_t DriveLength(const char* path);

// ---- this module, the host executable, loadable libraries -----------------

// Full path of the module, at most cch units with the terminator. False
// when it cannot be had or does not fit.
bool ModulePath(ModuleHandle hModule, WChar* dst, size_t cch);
// Full path, UTF-8, of the executable that started the process.
bool ExecutablePath(char* dst, size_t cbDst);

// The file name of the shared logging library, with its leading separator,
// as it is appended to the product directory.
extern const WChar kLogLibraryFile[];

LibraryHandle LoadSharedLibrary(const WChar* path);
void* LibrarySymbol(LibraryHandle hLib, const char* name);
void FreeSharedLibrary(LibraryHandle hLib);

// Reads the string value valueName of key subKey under the class
// registration root, read access only. On entry *pcbData is the size of
// dst in bytes; on success it is the stored size in bytes, UTF-16 with its
// terminator. False when the key or the value is missing, is not a string,
// or does not fit.
bool ReadClassRegistryString(const WChar* subKey, const WChar* valueName, WChar* dst, uint32_t* pcbData);

// ---- INI-format profile files -------------------------------------------------

// The value of key in section of file, or def when there is none, cut to
// cch - 1 units and terminated. Returns the units copied.
size_t ProfileRead(const WChar* section, const WChar* key, const WChar* def, WChar* dst, size_t cch, const WChar* file);
// Adds or replaces the value, adding the section and the key when missing.
// A file that starts with the UTF-16LE mark stays UTF-16LE.
bool ProfileWrite(const WChar* section, const WChar* key, const WChar* value, const WChar* file);

// ---- files ----------------------------------------------------------------

bool FileExists(const WChar* path);
// The size in bytes; false when the file cannot be examined.
bool FileSize(const WChar* path, int64_t* pcb);
bool DeletePath(const WChar* path);
// Renames; false when to exists or from cannot be moved.
bool RenamePath(const WChar* from, const WChar* to);
// Creates the file only when it is still absent, without sharing, writes
// the bytes and closes it. False when it existed or could not be made.
bool CreateNewFile(const WChar* path, const void* data, size_t cb);

// Opens the log file for writing, creating it when missing, and moves to
// its end. Fails while another writer, in this process or another, holds
// it open through this call; readers are not kept out. When pbHeld is
// given it tells whether the failure was that hold, which is worth waiting
// for, rather than anything else (a missing directory, a name too long, no
// right to write), which is not.
LogFileHandle OpenLogForAppend(const WChar* path, bool* pbHeld = nullptr);
// Writes all cb bytes at the current position; false when they could not
// all be written (a full disk, a file-size limit), and then some of them
// may be there. On Linux a write that would pass the process's file-size
// limit is not tried, so that the kernel's SIGXFSZ never ends the host.
bool WriteLog(LogFileHandle h, const void* data, size_t cb);
// Where the next write lands; false when that cannot be had.
bool LogPosition(LogFileHandle h, int64_t* pcb);
// Cuts the file back to cb bytes, so that a line that could not be written
// whole leaves nothing; false when the file could not be cut.
bool TruncateLog(LogFileHandle h, int64_t cb);
void CloseLog(LogFileHandle h);

void SleepMs(unsigned ms);
// The milliseconds this process has asked SleepMs for so far, in all
// threads: lets a test see whether a wait happened without timing it.
uint64_t SleptMs();

// ---- named mutex across processes --------------------------------------------

enum class MutexWait { Acquired, TimedOut, Failed };

// Creates or opens the named mutex without taking it.
MutexHandle OpenNamedMutex(const char* name);
// Takes it, waiting up to ms milliseconds (0: only try). A mutex whose
// holder died counts as acquired.
MutexWait WaitNamedMutex(MutexHandle h, unsigned ms);
void ReleaseNamedMutex(MutexHandle h);
void CloseNamedMutex(MutexHandle h);

// ---- the process environment ------------------------------------------------

// Copies the value of the environment variable name into dst, terminated.
// False when the variable is unset or its value with the terminator does
// not fit in cbDst (dst then holds an empty text). Loads nothing and takes
// no lock of ours, so it may run during the module's static initialisation.
bool EnvironmentValue(const char* name, char* dst, size_t cbDst);

}  // namespace plat

// The handle that stands for this module: the DLL's instance handle, which
// the DLL entry keeps (null in a test executable, which then stands for the
// executable), or on Linux an address inside the module.
extern plat::ModuleHandle g_hModule;

#endif
