// TestPlatformPosix.cpp: the class registration stand-in file and child
// processes.
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include "Platform.h"
#include "TestPlatform.h"

// Class registrations live in a profile file whose path is kept in g_classesRoot, so
// UseClassesRootFile has to run before the other two registration functions. It also puts the path
// in the environment, which SpawnChild passes on, so children started later read the same file.
extern char** environ;

namespace testplat {

namespace {
std::string g_classesRoot;

std::u16string Wide(const std::string& s)
{
    // Each UTF-8 byte yields at most one UTF-16 unit, so this is more than enough; the resize then
    // cuts to the count returned.
    std::u16string w(s.size() * 2 + 2, u'\0');
    w.resize(plat::Utf8ToWide(s.c_str(), &w[0], w.size()));
    return w;
}
}  // namespace

void UseClassesRootFile(const std::string& path)
{
    g_classesRoot = path;
    setenv("RECIPLINE_CLASSES_ROOT", path.c_str(), 1);
}

void SetClassRegistration(const std::string& guid, const std::string& productPath, bool bWithValue)
{
    const std::u16string file = Wide(g_classesRoot);
    const std::u16string section = Wide("CLSID\\" + guid);
    // A key without the value: some other value stands in the section.
    plat::ProfileWrite(section.c_str(), bWithValue ? u"ProductPath" : u"OtherValue", Wide(productPath).c_str(),
                       file.c_str());
}

void RemoveClassRegistration(const std::string&)
{
    // Drops the whole file, and with it every registration, whatever the guid.
    remove(g_classesRoot.c_str());
}

intptr_t SpawnChild(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int WaitChild(intptr_t child)
{
    int status = 0;
    if (waitpid(static_cast<pid_t>(child), &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testplat
