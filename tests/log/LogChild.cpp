// LogChild.cpp: a second (third, ...) process for the logging tests.
//
//   log_child write <log path> <id> <count> <result file>
//       writes count trace lines through the table and records in the
//       result file how many calls reported a failed open;
//   log_child hold <log path> <ms> <marker file>
//       holds the log file open as a writer for ms milliseconds, creating
//       the marker file once it holds it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BuiltinLog.h"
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "write") == 0)
        return Write(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (argc == 5 && std::strcmp(argv[1], "hold") == 0)
        return Hold(argv[2], static_cast<unsigned>(std::atoi(argv[3])), argv[4]);
    std::fprintf(stderr, "usage: log_child write <log> <id> <count> <result> | hold <log> <ms> <marker>\n");
    return 2;
}
