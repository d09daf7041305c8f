// LogTestSupport.h: a fixture that gives each logging test a fresh
// logging state and a directory of its own, and helpers over files.
//
// The logging state is process-wide and, once bound or filled, stays so for
// the life of the process; under Wine every case runs in one process. So
// each test starts by rebuilding g_LogFuncs (which frees a loaded library
// and restores the built-in entries) and emptying the caches.
#ifndef RECIPLINE_TESTS_LOG_LOGTESTSUPPORT_H
#define RECIPLINE_TESTS_LOG_LOGTESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPlatform.h"

namespace logtest {

// Rebuilds the table and clears every cache, path and counter.
void ResetLogging();

// The test executable's directory, with its trailing separator. The
// module's "conn_install.cfg" goes there, as the tests link the library's
// code into the executable.
const std::string& ExeDir();

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
void RemoveFile(const std::string& path);
// The file read as UTF-16LE after its FF FE mark, as UTF-8 (ASCII only).
std::string ReadUtf16File(const std::string& path);
// Splits at "\r\n"; a last piece without one is kept.
std::vector<std::string> Lines(const std::string& text);

// The date every log line and header carries, as the runtime's
// time-to-text conversion writes it without its newline: the Windows
// runtime pads the day with a zero ("Sun Jan 03 00:55:45 2027"), the C
// library with a blank ("Sun Jan  3 00:55:45 2027"); both are accepted,
// nothing else. No capturing groups, so it can sit inside other patterns.
extern const char kDatePattern[];
// The time stamp of a trace line: "00:55:45.123".
extern const char kStampPattern[];

bool MatchesDate(const std::string& text);
// line is a stamp, ": ", then text.
bool MatchesTraceLine(const std::string& line, const std::string& text);
// line is a date, ": ", then text.
bool MatchesDateLine(const std::string& line, const std::string& text);
bool MatchesHeaderLine(const std::string& line);

class LogTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the log path to Dir() + name through the table.
    void UseLog(const char* name = "DiVuzav.log");
    // The test's own directory, with its trailing separator.
    const std::string& Dir() const { return m_dir; }
    std::string LogPath() const { return m_dir + "DiVuzav.log"; }
    std::string ConfigPath() const { return m_dir + "zroptcfg.cfg"; }

    // Installs the test library built as libraryFile as the product's
    // logging library: copies it into a product directory, names the
    // product in "conn_install.cfg" and registers its path. Returns the
    // path of the library's "calls.txt".
    std::string InstallLogLibrary(const std::string& libraryFile, const std::string& productDir = "");
    // A product directory inside Dir(), made with the name given.
    std::string MakeProductDir(const std::string& name);
    void WriteConnInstall(const std::string& guid);

    std::string m_dir;
    std::string m_guid;
};

// The built test libraries, beside the executable.
std::string TestLibrary(const char* variant);
// The helper process (LogChild.cpp), beside the executable.
std::string ChildProgram();
// Starts the helper and returns once it has made the marker file, or -1.
intptr_t SpawnAndWaitForMarker(const std::vector<std::string>& args, const std::string& marker);

// Points the rotation lock file (Linux: in $TMPDIR) into a directory of the
// test's own while it lives, so that a test that holds the lock never
// stalls another build's tests; nothing on Windows, whose named mutex lives
// in the kernel.
class CScopedTmpDir {
public:
    explicit CScopedTmpDir(const std::string& dir);
    ~CScopedTmpDir();
    CScopedTmpDir(const CScopedTmpDir&) = delete;
    CScopedTmpDir& operator=(const CScopedTmpDir&) = delete;

private:
    bool m_bHad = false;
    std::string m_old;
};

}  // namespace logtest

#endif
