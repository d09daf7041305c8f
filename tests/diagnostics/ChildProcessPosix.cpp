// ChildProcessPosix.cpp: ChildProcess.h over fork, exec and waitpid.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "ChildProcess.h"

namespace diagtest {

// Starts a program with its own environment and streams, then polls it until it exits or the time
// limit passes. RunChild prepares the pipe and the argument pointers before the fork; variables
// and streams are changed only in the child, so the caller's own stay as they were.
std::string ExeDir()
{
    char sz[4096];
    const ssize_t n = readlink("/proc/self/exe", sz, sizeof sz - 1);
    if (n <= 0) return "./";
    std::string path(sz, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

std::string NativePath(const std::string& buildPath)
{
    return buildPath;
}

ChildResult RunChild(const ChildRun& run, unsigned timeoutMs)
{
    ChildResult result;
    int pipeFds[2] = {-1, -1};
    if (run.stdoutPath.empty() && pipe(pipeFds) != 0) return result;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // Entries apply in order, so for a repeated name the last one wins: a removal followed by
        // a setting leaves the variable set.
        for (const EnvSetting& e : run.env) {
            if (e.bSet)
                setenv(e.name.c_str(), e.value.c_str(), 1);
            else
                unsetenv(e.name.c_str());
        }
        const int in = open("/dev/null", O_RDONLY);
        const int out =
            run.stdoutPath.empty() ? pipeFds[1] : open(run.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(run.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(120);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (pipeFds[0] >= 0) close(pipeFds[0]);
        // execv returns only on failure, so a program that cannot be executed shows up as a
        // finished child with status 121.
        execv(run.program.c_str(), argv.data());
        _exit(121);
    }
    // The parent keeps the read end open and never reads it, so the pipe
    // neither drains nor breaks.
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    if (pid > 0) {
        int status = 0;
        // waited adds up the 10 ms sleeps, not clock time: with timeoutMs 25 the child is polled
        // at 0, 10, 20 and 30, and killed at 30.
        for (unsigned waited = 0;; waited += 10) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                // A child ended by a signal gives bFinished false and status -1, the same as a
                // timeout.
                result.bFinished = WIFEXITED(status);
                result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (done < 0) break;
            if (waited >= timeoutMs) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(10 * 1000);
        }
    }
    if (pipeFds[0] >= 0) close(pipeFds[0]);
    return result;
}

}  // namespace diagtest
