// LogChild.cpp: a second (third, ...) process for the logging tests.
//
//   log_child write <log path> <id> <count> <result file>
//       writes count trace lines through the table and records in the
//       result file how many calls reported a failed open;
//   log_child hold <log path> <ms> <marker file>
//       holds the log file open as a writer for ms milliseconds, creating
//       the marker file once it holds it;
//   log_child holdlock <ms> <marker file> [<log path>]
//       holds the rotation lock (and the log file, when given) for ms
//       milliseconds, creating the marker file once it holds them;
//   log_child options <option file> <id> <count> <result file>
//       writes count new keys "P<id>K<i>" into section "Keys" of the option
//       file and records 0 in the result file;
//   log_child limit <log path> <bytes> <count> <result file>   (not Windows)
//       limits the size of files this process may write to bytes, writes
//       count trace lines, lifts the limit, writes the line "after", and
//       records how many of the first count calls reported a lost line.
//
// On Linux "asuser <uid> <gid>" in front of any of these runs it as that
// user (the test must run as root to use it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"
#include "Platform.h"

namespace {

std::u16string Wide(const char* s)
{
    std::u16string w(std::strlen(s) * 2 + 2, u'\0');
    w.resize(plat::Utf8ToWide(s, &w[0], w.size()));
    return w;
}

void Touch(const char* path)
{
    if (FILE* f = std::fopen(path, "wb")) std::fclose(f);
}

// The line that process id writes as its i-th: its own letter repeated, so
// that a line mixed with another's shows.
std::string LineText(int id, int i)
{
    return "P" + std::to_string(id) + " L" + std::to_string(i) + " " + std::string(40, static_cast<char>('a' + id));
}

int Write(const char* logPath, int id, int count, const char* resultFile)
{
    g_LogFuncs.Load();
    g_LogFuncs.RuRIRaz_SetLogFilePath(logPath);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        g_LogFuncs.Load();
        if (g_LogFuncs.RuRIRaz_Trace0(LineText(id, i).c_str()) == -1) ++failed;
    }
    FILE* f = std::fopen(resultFile, "wb");
    if (!f) return 3;
    std::fprintf(f, "%d\n", failed);
    std::fclose(f);
    return 0;
}

int Hold(const char* logPath, unsigned ms, const char* marker)
{
    const plat::LogFileHandle h = plat::OpenLogForAppend(Wide(logPath).c_str());
    if (h == plat::kNoLogFile) return 4;
    Touch(marker);
    plat::SleepMs(ms);
    plat::CloseLog(h);
    return 0;
}

const char kRotationMutex[] = "<Wren MusicalBackupsToControlLogFileSize Mutex>";

int HoldLock(unsigned ms, const char* marker, const char* logPath)
{
    const plat::MutexHandle hMutex = plat::OpenNamedMutex(kRotationMutex);
    if (hMutex == plat::kNoMutex || plat::WaitNamedMutex(hMutex, 5000) != plat::MutexWait::Acquired) return 5;
    plat::LogFileHandle h = plat::kNoLogFile;
    if (logPath && (h = plat::OpenLogForAppend(Wide(logPath).c_str())) == plat::kNoLogFile) return 4;
    Touch(marker);
    plat::SleepMs(ms);
    if (h != plat::kNoLogFile) plat::CloseLog(h);
    plat::ReleaseNamedMutex(hMutex);
    plat::CloseNamedMutex(hMutex);
    return 0;
}

int Options(const char* file, int id, int count, const char* resultFile)
{
    for (int i = 0; i < count; ++i) {
        const std::string key = "P" + std::to_string(id) + "K" + std::to_string(i);
        WriteConfigString("Keys", key.c_str(), "1", file);
    }
    FILE* f = std::fopen(resultFile, "wb");
    if (!f) return 3;
    std::fprintf(f, "0\n");
    std::fclose(f);
    return 0;
}

#if !defined(_WIN32)
int Limit(const char* logPath, long bytes, int count, const char* resultFile)
{
    g_LogFuncs.Load();
    g_LogFuncs.RuRIRaz_SetLogFilePath(logPath);
    struct rlimit rl;
    if (getrlimit(RLIMIT_FSIZE, &rl) != 0) return 6;
    const rlim_t previous = rl.rlim_cur;
    rl.rlim_cur = static_cast<rlim_t>(bytes);
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 6;
    int lost = 0;
    for (int i = 0; i < count; ++i) {
        g_LogFuncs.Load();
        if (g_LogFuncs.RuRIRaz_Trace0(LineText(0, i).c_str()) == -1) ++lost;
    }
    rl.rlim_cur = previous;
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 6;
    g_LogFuncs.Load();
    if (g_LogFuncs.RuRIRaz_Trace0("after") != 0) return 7;
    FILE* f = std::fopen(resultFile, "wb");
    if (!f) return 3;
    std::fprintf(f, "%d\n", lost);
    std::fclose(f);
    return 0;
}
#endif

int Run(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "write") == 0)
        return Write(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (argc == 5 && std::strcmp(argv[1], "hold") == 0)
        return Hold(argv[2], static_cast<unsigned>(std::atoi(argv[3])), argv[4]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "holdlock") == 0)
        return HoldLock(static_cast<unsigned>(std::atoi(argv[2])), argv[3], argc == 5 ? argv[4] : nullptr);
    if (argc == 6 && std::strcmp(argv[1], "options") == 0)
        return Options(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
#if !defined(_WIN32)
    if (argc == 6 && std::strcmp(argv[1], "limit") == 0)
        return Limit(argv[2], std::atol(argv[3]), std::atoi(argv[4]), argv[5]);
    if (argc >= 4 && std::strcmp(argv[1], "asuser") == 0) {
        if (setgid(static_cast<gid_t>(std::atol(argv[3]))) != 0 || setuid(static_cast<uid_t>(std::atol(argv[2]))) != 0)
            return 8;
        argv[3] = argv[0];
        return Run(argc - 3, argv + 3);
    }
#endif
    std::fprintf(stderr,
                 "usage: log_child write <log> <id> <count> <result> | hold <log> <ms> <marker> | holdlock <ms> "
                 "<marker> [<log>] | options <file> <id> <count> <result> | limit <log> <bytes> <count> <result>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    return Run(argc, argv);
}
