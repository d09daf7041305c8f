// ChildProcess.h: what the diagnostics tests need from the operating
// system: the executable's folder, and a child process run with chosen
// environment variables and standard streams, within a time limit.
#ifndef RECIPLINE_TESTS_DIAGNOSTICS_CHILDPROCESS_H
#define RECIPLINE_TESTS_DIAGNOSTICS_CHILDPROCESS_H

#include <string>
#include <vector>

namespace diagtest {

#if defined(_WIN32)
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

// This test executable's folder, ending in a separator.
std::string ExeDir();

// A path as the build names it (a Linux path) in the form this process
// opens it by: under Wine, the Linux root is drive Z:.
std::string NativePath(const std::string& buildPath);

struct EnvSetting {
    std::string name;
    bool bSet;  // false: the variable is removed
    std::string value;
};

struct ChildRun {
    std::string program;
    std::vector<std::string> args;
    std::vector<EnvSetting> env;
    // Files that receive the child's standard output and error. An empty
    // stdoutPath gives it a pipe that nobody reads: once the pipe's buffer
    // is full, every further write to standard output blocks.
    std::string stdoutPath;
    std::string stderrPath;
};

struct ChildResult {
    bool bFinished = false;  // false: killed at the time limit, or not started
    int status = -1;         // the exit status when it finished
};

ChildResult RunChild(const ChildRun& run, unsigned timeoutMs);

}  // namespace diagtest

#endif
