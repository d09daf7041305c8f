// The log file when things go wrong: writes that fail, a rotation that
// cannot move the log, a rotation lock that is held or cannot be had, opens
// that fail for reasons no wait will mend. Whatever happens, the log holds
// only whole lines, loses none without counting it, never loses what it
// already holds, and never ends or stalls the host for longer than one wait.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"
#include "LogTestSupport.h"
#include "Platform.h"

namespace {

namespace fs = std::filesystem;
using logtest::Lines;
using logtest::ReadFile;

const char kRotationFailedNote[] =
    "** The log could not be moved to its backups by 'ControlLogFileSize' and was kept **";
const char kRotationLockNote[] = "** The log was not rotated: 'ControlLogFileSize' could not take the rotation lock **";
const char kLockFileName[] = "recipline-_Wren_MusicalBackupsToControlLogFileSize_Mutex_.lock";

std::string Thwarted(int n)
{
    return "\r\n\r\n** The previous " + std::to_string(n) +
           " logging attempts were thwarted by 'OpenErrorLog' failures **\r\n\r\n";
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class LogFaultTest : public logtest::LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        m_tmp.reset(new logtest::CScopedTmpDir(TmpDir()));
        UseLog();
        // The option file is fixed beside the test's log before any test
        // points the log elsewhere.
        GetConfigFilePath();
        g_LogFuncs.RuRIRaz_SetVerbosity(740);
        WriteConfigInt("zrwin", "TranslatorLogVerbosity", 740);  // for the helper processes
        WriteConfigInt("General", "ErrLogMaxSize", 500000);
        WriteConfigInt("General", "ErrLogBackups", 0);
    }
    void TearDown() override
    {
        m_tmp.reset();
        LogTest::TearDown();
    }
    std::string TmpDir() const { return Dir() + "tmp"; }
    std::string Backup(int k) const
    {
        char sz[8];
        std::snprintf(sz, sizeof sz, "bk%x", k);
        return Dir() + "DiVuzav." + sz;
    }
    // A log of 150 bytes, over a limit of 100: the next line is due to
    // rotate it.
    std::string MakeLogDueForRotation()
    {
        WriteConfigInt("General", "ErrLogMaxSize", 100);
        const std::string old(150, 'L');
        logtest::WriteFile(LogPath(), old);
        return old;
    }
    // The trace lines after the old text, with the notes and blank lines
    // left out.
    static std::vector<std::string> TracesAfter(const std::string& text, const std::string& old)
    {
        std::vector<std::string> traces;
        if (text.compare(0, old.size(), old) != 0) return traces;
        for (const auto& line : Lines(text.substr(old.size())))
            if (!line.empty() && line.compare(0, 2, "**") != 0) traces.push_back(line);
        return traces;
    }

    std::unique_ptr<logtest::CScopedTmpDir> m_tmp;
};

// ---- a write that fails -------------------------------------------------------

#if defined(_WIN32)
const char kFullDevice[] = "Z:\\dev\\full";  // Wine's view of the host's device
#else
const char kFullDevice[] = "/dev/full";
#endif

TEST_F(LogFaultTest, FailedWriteIsALostLineCountedLikeAFailedOpen)
{
    plat::WChar wDevice[32];
    plat::Utf8ToWide(kFullDevice, wDevice, 32);
    const plat::LogFileHandle h = plat::OpenLogForAppend(wDevice);
    if (h == plat::kNoLogFile) GTEST_SKIP() << "no full device here";
    plat::CloseLog(h);
    g_LogFuncs.RuRIRaz_SetLogFilePath(kFullDevice);
    // Trace0 and Trace00 report the lost line; the others keep their
    // results.
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("lost 1"), -1);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace00("lost 2"), -1);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Error_S("f.cpp", 1, "lost 3", 42), 42);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace1("f.cpp", 2, "lost 4"), 0);
    EXPECT_EQ(g_nFailedOpens, 4);

    UseLog();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("next"), 0);
    EXPECT_EQ(g_nFailedOpens, 0);
    const std::string text = ReadFile(LogPath());
    EXPECT_EQ(Count(text, Thwarted(4)), 1u) << text;
    EXPECT_TRUE(logtest::MatchesTraceLine(Lines(text).back(), "next")) << text;
}

#if !defined(_WIN32)

// The helper runs under a file-size limit of 1000 bytes, which falls in
// the middle of a line: without the mend SIGXFSZ ends it (exit 153 from a
// shell), and with the signal ignored the lines past the limit are lost
// with success reported and the last one torn.
TEST_F(LogFaultTest, FileSizeLimitNeverEndsTheHostNorTearsALine)
{
    constexpr int kLines = 40;
    const intptr_t child = testplat::SpawnChild(logtest::ChildProgram(),
                                                {"limit", LogPath(), "1000", std::to_string(kLines), Dir() + "result"});
    ASSERT_NE(child, -1);
    ASSERT_EQ(testplat::WaitChild(child), 0) << "the helper did not end normally";
    const int lost = std::stoi("0" + ReadFile(Dir() + "result"));

    const std::string text = ReadFile(LogPath());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Everything before the note on lost lines fitted under the limit.
    const size_t note = text.find(Thwarted(lost));
    ASSERT_NE(note, std::string::npos) << "lost " << lost << ":\n" << text;
    EXPECT_LE(note, 1000u);

    static const std::regex data(std::string("^") + logtest::kStampPattern + ": P0 L([0-9]+) a{40}$");
    int found = 0, next = 0;
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::smatch m;
        if (line.empty() || logtest::MatchesHeaderLine(line) || line.compare(0, 2, "**") == 0) continue;
        if (i + 1 == lines.size()) {
            EXPECT_TRUE(logtest::MatchesTraceLine(line, "after")) << line;
            continue;
        }
        ASSERT_TRUE(std::regex_match(line, m, data)) << "torn or glued: " << line;
        // The lines that fitted are the first ones, in order.
        EXPECT_EQ(std::stoi(m[1]), next++);
        ++found;
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(lost, 0);
    EXPECT_EQ(found + lost, kLines);
}

#endif

// ---- a rotation that cannot move the log ------------------------------------------

// Without the mend the rotation deletes the log when it cannot rename it:
// one line wipes everything, with no backup and no report.
void ExpectLogKeptAndNotedOnce(const std::string& text, const std::string& old)
{
    EXPECT_EQ(text.compare(0, old.size(), old), 0) << "the old log is gone:\n" << text;
    EXPECT_EQ(Count(text, kRotationFailedNote), 1u) << text;
}

TEST_F(LogFaultTest, RotationThatCannotMoveTheLogKeepsItAndSaysSoOnce)
{
    const std::string old = MakeLogDueForRotation();
    // A directory with something in it where backup 0 would go.
    fs::create_directories(fs::u8path(Backup(0)) / "inside");

    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("one"), 0);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("two"), 0);
    const std::string text = ReadFile(LogPath());
    ExpectLogKeptAndNotedOnce(text, old);
    const std::vector<std::string> traces = TracesAfter(text, old);
    ASSERT_EQ(traces.size(), 2u) << text;
    EXPECT_TRUE(logtest::MatchesTraceLine(traces[0], "one"));
    EXPECT_TRUE(logtest::MatchesTraceLine(traces[1], "two"));

    // Once the way is clear the next line rotates as usual.
    fs::remove_all(fs::u8path(Backup(0)));
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("three"), 0);
    EXPECT_EQ(ReadFile(Backup(0)), text);
    const std::vector<std::string> lines = Lines(ReadFile(LogPath()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(logtest::MatchesHeaderLine(lines[0]));
    EXPECT_TRUE(logtest::MatchesTraceLine(lines[2], "three"));

    // A rotation that fails again later is noted again.
    fs::remove(fs::u8path(Backup(0)));
    fs::create_directories(fs::u8path(Backup(0)) / "inside");
    WriteConfigInt("General", "ErrLogMaxSize", 0);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("four"), 0);
    EXPECT_EQ(Count(ReadFile(LogPath()), kRotationFailedNote), 1u);
}

TEST_F(LogFaultTest, BackupsRoutineKeepsALogItCannotMove)
{
    const std::string old = MakeLogDueForRotation();
    fs::create_directories(fs::u8path(Backup(0)) / "inside");
    g_LogFuncs.Load();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_MusicalBackups(LogPath().c_str(), 1), -1);
    EXPECT_EQ(ReadFile(LogPath()), old);
    // With no backups to keep the log is deleted, as asked.
    EXPECT_EQ(g_LogFuncs.RuRIRaz_MusicalBackups(LogPath().c_str(), 0), 0);
    EXPECT_FALSE(logtest::Exists(LogPath()));
}

#if defined(_WIN32)

// On Windows a reader that holds backup 0 open keeps it from being deleted
// or replaced.
TEST_F(LogFaultTest, RotationPastABackupHeldOpenKeepsTheLog)
{
    const std::string old = MakeLogDueForRotation();
    logtest::WriteFile(Backup(0), "held");
    const intptr_t child = logtest::SpawnAndWaitForMarker({"hold", Backup(0), "2000", Dir() + "held"}, Dir() + "held");
    ASSERT_NE(child, -1);
    ASSERT_TRUE(logtest::Exists(Dir() + "held"));
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("one"), 0);
    EXPECT_EQ(testplat::WaitChild(child), 0);
    const std::string text = ReadFile(LogPath());
    ExpectLogKeptAndNotedOnce(text, old);
    EXPECT_EQ(ReadFile(Backup(0)), "held");
}

#endif

// ---- the rotation lock -------------------------------------------------------------

// Another process holds the rotation lock for longer than a line waits:
// the line waits once, is appended to the old log with a note, and the
// next line rotates.
TEST_F(LogFaultTest, RotationLockHeldElsewhereIsWaitedForOnceAndNoted)
{
    const std::string old = MakeLogDueForRotation();
    const std::string marker = Dir() + "locked";
    const intptr_t child = logtest::SpawnAndWaitForMarker({"holdlock", "4500", marker}, marker);
    ASSERT_NE(child, -1);
    ASSERT_TRUE(logtest::Exists(marker));

    const uint64_t slept = plat::SleptMs();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("one"), 0);
    EXPECT_LE(plat::SleptMs() - slept, uint64_t{kOpenRetries} * kRetryMs);
    const std::string text = ReadFile(LogPath());
    EXPECT_FALSE(logtest::Exists(Backup(0)));
    EXPECT_EQ(Count(text, kRotationLockNote), 1u) << text;
    const std::vector<std::string> traces = TracesAfter(text, old);
    ASSERT_EQ(traces.size(), 1u) << text;
    EXPECT_TRUE(logtest::MatchesTraceLine(traces[0], "one"));

    EXPECT_EQ(testplat::WaitChild(child), 0);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("two"), 0);
    EXPECT_EQ(ReadFile(Backup(0)), text);
}

// The same process holds the lock and the file: the line waits once, for
// both together, and is lost. Without the mend it waits 3 s for the lock
// and 3 s again for the file.
TEST_F(LogFaultTest, LockAndFileHeldElsewhereStallALineOnlyOnce)
{
    MakeLogDueForRotation();
    const std::string marker = Dir() + "locked";
    const intptr_t child = logtest::SpawnAndWaitForMarker({"holdlock", "4500", marker, LogPath()}, marker);
    ASSERT_NE(child, -1);
    ASSERT_TRUE(logtest::Exists(marker));

    const uint64_t slept = plat::SleptMs();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("lost"), -1);
    EXPECT_LE(plat::SleptMs() - slept, uint64_t{kOpenRetries} * kRetryMs);
    EXPECT_EQ(g_nFailedOpens, 1);
    EXPECT_EQ(testplat::WaitChild(child), 0);
}

#if !defined(_WIN32)

std::string LockFilePath(const std::string& tmpDir)
{
    return tmpDir + "/" + kLockFileName;
}

// The rotation lock file as the first user leaves it (0644, made before
// the mend, or now 0666 whatever the umask), used by another user: without
// the mend that user cannot open it for writing and never rotates (a log of
// 21 745 bytes under a limit of 1 000, no backups). Run as root, the
// writer is a helper process running as nobody; otherwise the lock file is
// made read-only for ourselves.
TEST_F(LogFaultTest, RotationLockFileMadeByAnotherUserStillRotates)
{
    WriteConfigInt("General", "ErrLogMaxSize", 1000);
    WriteConfigInt("General", "ErrLogBackups", 3);
    const std::string lock = LockFilePath(TmpDir());
    logtest::WriteFile(lock, "");
    const bool bRoot = geteuid() == 0;
    ASSERT_EQ(chmod(lock.c_str(), bRoot ? 0644 : 0444), 0);

    std::vector<std::string> args = {"write", LogPath(), "0", "60", Dir() + "result"};
    if (bRoot) {
        ASSERT_EQ(chmod(Dir().c_str(), 0777), 0);
        ASSERT_EQ(chmod(TmpDir().c_str(), 0777), 0);
        args.insert(args.begin(), {"asuser", "65534", "65534"});
    }
    const intptr_t child = testplat::SpawnChild(logtest::ChildProgram(), args);
    ASSERT_NE(child, -1);
    ASSERT_EQ(testplat::WaitChild(child), 0);
    EXPECT_EQ(ReadFile(Dir() + "result"), "0\n");
    EXPECT_TRUE(logtest::Exists(Backup(0)));
    EXPECT_LT(ReadFile(LogPath()).size(), 1100u);
    EXPECT_EQ(Count(ReadFile(LogPath()) + ReadFile(Backup(0)), kRotationLockNote), 0u);
}

TEST_F(LogFaultTest, RotationLockFileWeMakeIsOpenToEveryUser)
{
    MakeLogDueForRotation();
    const mode_t mask = umask(077);
    g_LogFuncs.RuRIRaz_Trace0("one");
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(LockFilePath(TmpDir()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_TRUE(logtest::Exists(Backup(0)));
}

struct UnusableLockCase {
    const char* pszName;
    std::function<void(const std::string& tmpDir, const std::string& dir)> make;
};

const UnusableLockCase kUnusableLocks[] = {
    // A link planted at the lock's name is not followed: nothing is made
    // or locked where it points.
    {"LinkAtItsName",
     [](const std::string& tmpDir, const std::string& dir) {
         ASSERT_EQ(symlink((dir + "made-through-link").c_str(), LockFilePath(tmpDir).c_str()), 0);
     }},
    // A FIFO is not a lock file; opening it must not block either.
    {"FifoAtItsName",
     [](const std::string& tmpDir, const std::string&) { ASSERT_EQ(mkfifo(LockFilePath(tmpDir).c_str(), 0666), 0); }},
    // $TMPDIR names no directory.
    {"NoSuchDirectory", [](const std::string& tmpDir, const std::string&) { fs::remove_all(fs::u8path(tmpDir)); }},
};

class UnusableRotationLock : public LogFaultTest, public testing::WithParamInterface<UnusableLockCase> {};

// Without the mend rotation stops without a word (or follows the link).
TEST_P(UnusableRotationLock, SkipsTheRotationWithANote)
{
    const std::string old = MakeLogDueForRotation();
    GetParam().make(TmpDir(), Dir());
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("one"), 0);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("two"), 0);
    const std::string text = ReadFile(LogPath());
    EXPECT_FALSE(logtest::Exists(Backup(0)));
    EXPECT_FALSE(logtest::Exists(Dir() + "made-through-link"));
    EXPECT_EQ(Count(text, kRotationLockNote), 1u) << text;
    EXPECT_EQ(TracesAfter(text, old).size(), 2u) << text;
}

INSTANTIATE_TEST_SUITE_P(Faults, UnusableRotationLock, testing::ValuesIn(kUnusableLocks),
                         [](const auto& i) { return std::string(i.param.pszName); });

#endif

// ---- opens that no wait will mend -----------------------------------------------------

struct OpenFailureCase {
    const char* pszName;
    std::function<std::string(const std::string& dir)> logPath;
};

const OpenFailureCase kOpenFailures[] = {
    {"MissingDirectory", [](const std::string& dir) { return dir + "missing" + testplat::kSep + "DiVuzav.log"; }},
    {"NameTooLong", [](const std::string& dir) { return dir + std::string(300, 'n') + ".log"; }},
    {"DirectoryInItsPlace",
     [](const std::string& dir) {
         fs::create_directories(fs::u8path(dir + "taken.log"));
         return dir + "taken.log";
     }},
#if !defined(_WIN32)
    {"ReadOnlyDirectory",
     [](const std::string& dir) {
         fs::create_directories(fs::u8path(dir + "ro"));
         chmod((dir + "ro").c_str(), 0555);
         return dir + "ro/DiVuzav.log";
     }},
#endif
};

class OpenFailures : public LogFaultTest, public testing::WithParamInterface<OpenFailureCase> {};

// Without the mend each such line sleeps 60 times 50 ms before it is lost.
TEST_P(OpenFailures, FailAtOnceAndCountAsLost)
{
#if !defined(_WIN32)
    if (std::string(GetParam().pszName) == "ReadOnlyDirectory" && geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory";
#endif
    g_LogFuncs.RuRIRaz_SetLogFilePath(GetParam().logPath(Dir()).c_str());
    const uint64_t slept = plat::SleptMs();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("lost"), -1);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace00("lost"), -1);
    EXPECT_EQ(plat::SleptMs() - slept, 0u);
    EXPECT_EQ(g_nFailedOpens, 2);

    UseLog();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("next"), 0);
    EXPECT_EQ(Count(ReadFile(LogPath()), Thwarted(2)), 1u);
#if !defined(_WIN32)
    chmod((Dir() + "ro").c_str(), 0755);
#endif
}

INSTANTIATE_TEST_SUITE_P(Faults, OpenFailures, testing::ValuesIn(kOpenFailures),
                         [](const auto& i) { return std::string(i.param.pszName); });

}  // namespace
