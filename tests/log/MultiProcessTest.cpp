// Several writers of one log: a file held by another process, and several
// processes writing and rotating one log at once.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"
#include "LogTestSupport.h"

namespace {

using logtest::Lines;
using logtest::ReadFile;

// Runs a helper program as child processes that hold or write the log the test also uses, then
// reads the files left on disk and compares them with what the writers reported. The fixture
// points this process at the log before each test. Children report back through files in the
// test's directory: a marker once the log is held, and a result file with a count of failed opens.
// A test waits for a child to exit before it reads the log or that child's result.
std::string ChildProgram()
{
    return logtest::ExeDir() + "log_child" + testplat::kExeSuffix;
}

class MultiProcessTest : public logtest::LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        UseLog();
        g_LogFuncs.RuRIRaz_SetVerbosity(740);
    }

    // Starts a child that holds the log for ms milliseconds and returns
    // once it holds it.
    intptr_t HoldLog(unsigned ms)
    {
        const std::string marker = Dir() + "held";
        const intptr_t child = testplat::SpawnChild(ChildProgram(), {"hold", LogPath(), std::to_string(ms), marker});
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A failed
        // start therefore still goes through the polling below.
        EXPECT_NE(child, -1);
        // Up to 1000 polls of 10 ms, so about ten seconds at least before giving up. Without this
        // wait the caller could trace before the child has the file.
        for (int i = 0; i < 1000 && !logtest::Exists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(logtest::Exists(marker));
        return child;
    }
};

TEST_F(MultiProcessTest, FileHeldBrieflyGetsTheLineAfterARetriesLine)
{
    const intptr_t child = HoldLog(500);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("after the wait"), 0);
    EXPECT_EQ(testplat::WaitChild(child), 0);

    // Kept in a named string because the match results point into it.
    const std::string text = ReadFile(LogPath());
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(text, m, std::regex("\r\n\r\n\\*\\* ([0-9]+) ZR_OPEN Retries Were Required \\*\\*\r\n\r\n")))
        << text;
    const int retries = std::stoi(m[1]);
    EXPECT_GE(retries, 1);
    EXPECT_LE(retries, 60);
    EXPECT_TRUE(logtest::MatchesTraceLine(Lines(text).back(), "after the wait")) << text;
}

TEST_F(MultiProcessTest, FileHeldTooLongLosesTheLineAndTheNextLineSaysSo)
{
    const intptr_t child = HoldLog(4500);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("lost"), -1);
    EXPECT_EQ(g_nFailedOpens, 1);
    // The child must be gone before the next trace, or that one could meet the held file too.
    EXPECT_EQ(testplat::WaitChild(child), 0);

    EXPECT_EQ(g_LogFuncs.RuRIRaz_Trace0("next"), 0);
    // The successful write reports the count and sets it back to zero.
    EXPECT_EQ(g_nFailedOpens, 0);
    const std::string text = ReadFile(LogPath());
    EXPECT_NE(text.find("\r\n\r\n** The previous 1 logging attempts were thwarted by 'OpenErrorLog' failures "
                        "**\r\n\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("lost"), std::string::npos);
    EXPECT_TRUE(logtest::MatchesTraceLine(Lines(text).back(), "next")) << text;
}

TEST_F(MultiProcessTest, SeveralProcessesWriteWholeLinesAndLoseNoneUncounted)
{
    constexpr int kProcesses = 4;
    constexpr int kLines = 250;
    // About 65 bytes a line: some ten rotations, well short of the sixteen
    // backups, so that no backup is dropped.
    WriteConfigInt("zrwin", "TranslatorLogVerbosity", 740);
    WriteConfigInt("General", "ErrLogMaxSize", 8000);
    WriteConfigInt("General", "ErrLogBackups", 16);

    std::vector<intptr_t> children;
    // Start them all before waiting for any, so that their writes overlap.
    for (int id = 0; id < kProcesses; ++id)
        children.push_back(testplat::SpawnChild(
            ChildProgram(),
            {"write", LogPath(), std::to_string(id), std::to_string(kLines), Dir() + "result" + std::to_string(id)}));
    int failedOpens = 0;
    for (int id = 0; id < kProcesses; ++id) {
        ASSERT_NE(children[id], -1);
        EXPECT_EQ(testplat::WaitChild(children[id]), 0);
        // The leading "0" lets an empty result read as 0 instead of making stoi throw; "03" still
        // reads as 3.
        failedOpens += std::stoi("0" + ReadFile(Dir() + "result" + std::to_string(id)));
    }

    std::vector<std::string> files = {LogPath()};
    for (int k = 0; k < 16; ++k) {
        char ext[8];
        // The suffix is one hex digit: k = 10 gives "bka", k = 15 gives "bkf".
        std::snprintf(ext, sizeof ext, "bk%x", k);
        files.push_back(Dir() + "DiVuzav." + ext);
    }
    ASSERT_FALSE(logtest::Exists(files.back())) << "a backup may have been dropped; give the test more room";

    // Groups 1 to 3 are process, line number and letters, so the stamp pattern must have no
    // capturing group of its own.
    static const std::regex data(std::string("^") + logtest::kStampPattern + ": P([0-9]+) L([0-9]+) ([a-z]{40})$");
    // Besides the lines, the notes a writer may leave: retries, lost opens,
    // a rotation skipped for want of the lock, and (Windows) a log kept
    // because another process had it open as it was to be moved.
    static const std::regex notes(
        "^\\*\\* ([0-9]+ ZR_OPEN Retries Were Required|The previous [0-9]+ logging "
        "attempts were thwarted by 'OpenErrorLog' failures|The log was not rotated: "
        "'ControlLogFileSize' could not take the rotation lock|The log could not be moved to its backups by "
        "'ControlLogFileSize' and was kept) \\*\\*$");
    std::map<std::pair<int, int>, int> seen;
    int found = 0;
    for (const auto& file : files) {
        if (!logtest::Exists(file)) continue;
        for (const auto& line : Lines(ReadFile(file))) {
            std::smatch m;
            if (line.empty() || logtest::MatchesHeaderLine(line) || std::regex_match(line, notes)) continue;
            // What is left must be one whole data line; a torn or interleaved one fails here.
            ASSERT_TRUE(std::regex_match(line, m, data)) << file << ": " << line;
            const int id = std::stoi(m[1]);
            // The letter follows from the id, 2 giving 'c', so text mixed from two processes
            // shows.
            EXPECT_EQ(m[3].str(), std::string(40, static_cast<char>('a' + id))) << line;
            const int count = ++seen[std::make_pair(id, std::stoi(m[2]))];
            EXPECT_EQ(count, 1) << "line written twice: " << line;
            ++found;
        }
    }
    // For example, 997 lines found and 3 failed opens make 1000. A duplicate could hide a loss in
    // this sum, which is why each line's count is checked above.
    EXPECT_EQ(found + failedOpens, kProcesses * kLines);
}

}  // namespace
