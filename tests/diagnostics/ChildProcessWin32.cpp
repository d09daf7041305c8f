// ChildProcessWin32.cpp: ChildProcess.h over CreateProcess. The child
// inherits this process's environment, changed for the length of the call.
#include <windows.h>

#include "ChildProcess.h"

namespace diagtest {

namespace {

// Starts a program with redirected streams and waits for it up to a time limit. The child receives
// its variables through this process's own environment: RunChild saves each one, changes it,
// creates the process and then puts the old values back. That environment is shared by the whole
// process, so other threads see the changes in between.
HANDLE OpenInheritable(const std::string& path, bool bWrite)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), bWrite ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                       bWrite ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct SavedVariable {
    std::string name;
    bool bHad;
    std::string value;
};

SavedVariable Save(const std::string& name)
{
    char sz[32768];
    // A return of 0 means either an empty value or a missing variable, and only the last error
    // tells them apart. It is cleared first so that a stale ERROR_ENVVAR_NOT_FOUND cannot make an
    // empty variable look missing.
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableA(name.c_str(), sz, sizeof sz);
    const bool bHad = n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    return {name, bHad, n > 0 && n < sizeof sz ? std::string(sz, n) : std::string()};
}

}  // namespace

std::string ExeDir()
{
    char sz[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, sz, sizeof sz);
    std::string path(sz, n);
    // Without a separator, find_last_of gives npos, npos + 1 wraps to 0 and the result is an empty
    // string.
    return path.substr(0, path.find_last_of("\\/") + 1);
}

std::string NativePath(const std::string& buildPath)
{
    // Only a path from the root is rewritten: "/build/a.dll" becomes "Z:\build\a.dll".
    if (buildPath.empty() || buildPath[0] != '/') return buildPath;
    std::string path = "Z:" + buildPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

ChildResult RunChild(const ChildRun& run, unsigned timeoutMs)
{
    ChildResult result;
    std::string commandLine = "\"" + run.program + "\"";
    for (const std::string& arg : run.args) commandLine += " \"" + arg + "\"";

    HANDLE hIn = OpenInheritable("NUL", false);
    HANDLE hErr = OpenInheritable(run.stderrPath, true);
    HANDLE hOut = INVALID_HANDLE_VALUE;
    HANDLE hPipeRead = nullptr;
    if (run.stdoutPath.empty()) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        if (!CreatePipe(&hPipeRead, &hOut, &sa, 0)) hOut = INVALID_HANDLE_VALUE;
        // CreatePipe made both ends inheritable; the child must get only the write end.
        if (hPipeRead) SetHandleInformation(hPipeRead, HANDLE_FLAG_INHERIT, 0);
    } else {
        hOut = OpenInheritable(run.stdoutPath, true);
    }

    std::vector<SavedVariable> saved;
    for (const EnvSetting& e : run.env) {
        saved.push_back(Save(e.name));
        SetEnvironmentVariableA(e.name.c_str(), e.bSet ? e.value.c_str() : nullptr);
    }

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hIn;
    si.hStdOutput = hOut;
    si.hStdError = hErr;
    PROCESS_INFORMATION pi{};
    const bool bStarted =
        hIn != INVALID_HANDLE_VALUE && hOut != INVALID_HANDLE_VALUE && hErr != INVALID_HANDLE_VALUE &&
        CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);

    // Undone in reverse because a name may occur twice. If a variable holding "x" is removed and
    // then set to "1", the saved states are "x" and missing; going backwards, "x" is restored
    // last.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        SetEnvironmentVariableA(it->name.c_str(), it->bHad ? it->value.c_str() : nullptr);
    }
    // The child holds its own copies; the read end stays open, unread.
    if (hIn != INVALID_HANDLE_VALUE) CloseHandle(hIn);
    if (hOut != INVALID_HANDLE_VALUE) CloseHandle(hOut);
    if (hErr != INVALID_HANDLE_VALUE) CloseHandle(hErr);

    if (bStarted) {
        if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            result.bFinished = true;
            result.status = static_cast<int>(code);
        } else {
            TerminateProcess(pi.hProcess, 99);
            // TerminateProcess only requests the end, so this waits until the child is really
            // gone. The result keeps its defaults, and 99 is never reported.
            WaitForSingleObject(pi.hProcess, INFINITE);
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    if (hPipeRead) CloseHandle(hPipeRead);
    return result;
}

}  // namespace diagtest
