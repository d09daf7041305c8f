// Binding of the shared logging library: the search through
// "conn_install.cfg" and the class registration, the exports that replace
// built-in entries, unloading, and concurrent first calls.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"
#include "LogTestSupport.h"
#include "Trace.h"

namespace {

using logtest::Lines;
using logtest::ReadFile;

// calls.txt holds one call a line, "\n" ended.
std::vector<std::string> Calls(const std::string& path)
{
    std::vector<std::string> calls;
    const std::string text = ReadFile(path);
    size_t start = 0;
    // Text after the last newline is dropped: "a\nb" gives only "a", and an empty file gives no
    // calls.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        calls.push_back(text.substr(start, end - start));
    return calls;
}

// No library is installed at the start; a test that wants one calls InstallLogLibrary, which
// returns the path of the file where the library records its calls.
class BindingTest : public logtest::LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        UseLog();
    }
};

TEST_F(BindingTest, LibraryInstalledWhileRunningIsPickedUpByTheNextCall)
{
    LogTrace(0, 1, "before");
    // A failed search must not count as loaded, or the library installed below would never be
    // looked for.
    EXPECT_EQ(g_LogFuncs.m_bLoaded, 0);
    EXPECT_EQ(g_LogFuncs.m_hLogLib, nullptr);

    const std::string calls = InstallLogLibrary(logtest::TestLibrary("trace0"));
    LogTrace(0, 1, "after");
    EXPECT_EQ(g_LogFuncs.m_bLoaded, 1);
    EXPECT_NE(g_LogFuncs.m_hLogLib, nullptr);
    // "before" is missing from the record because the built-in entry handled it.
    EXPECT_EQ(Calls(calls), std::vector<std::string>{"Trace0 after"});
}

// The values follow the search step by step: the configuration file, the GUID in it, its
// registration, the product path, the library file. The last two probe the longest path accepted.
enum class Search {
    NoConnInstall,
    EmptyGuid,
    UnregisteredGuid,
    KeyWithoutProductPath,
    LibraryMissing,
    Path246,
    Path247
};

// pszName becomes part of the test's name, so it must be unique and free of blanks and
// punctuation. bLoads decides both the expected flag and the expected handle.
struct SearchCase {
    const char* pszName;
    Search search;
    bool bLoads;
};

const SearchCase kSearches[] = {
    {"NoConnInstall", Search::NoConnInstall, false},
    {"EmptyGuid", Search::EmptyGuid, false},
    {"UnregisteredGuid", Search::UnregisteredGuid, false},
    {"KeyWithoutProductPath", Search::KeyWithoutProductPath, false},
    {"NoLibraryInTheProductPath", Search::LibraryMissing, false},
    {"ProductPathOf246Characters", Search::Path246, true},
    {"ProductPathOf247Characters", Search::Path247, false},
};

// Despite its name it also covers one search that succeeds, the path of 246 characters, to pin the
// limit from both sides.
class SearchFailures : public BindingTest, public testing::WithParamInterface<SearchCase> {
protected:
    // A product directory whose path is exactly n characters long.
    std::string ProductDirOfLength(size_t n)
    {
        // The subtraction below is unsigned and would wrap if Dir() were longer than n. With a
        // Dir() of 40 characters and n = 246, the name gets 206 letters.
        EXPECT_LT(Dir().size() + 8, n);
        return MakeProductDir(std::string(n - Dir().size(), 'd'));
    }
};

TEST_P(SearchFailures, LeaveTheBuiltInEntriesAndSearchAgain)
{
    const std::string library = logtest::TestLibrary("trace0");
    switch (GetParam().search) {
    case Search::NoConnInstall: break;
    case Search::EmptyGuid:
        InstallLogLibrary(library);
        // Must come after the installation, which leaves a usable conn_install.cfg; overwriting it
        // makes the empty GUID the only thing wrong.
        WriteConnInstall("");
        break;
    case Search::UnregisteredGuid: WriteConnInstall(m_guid); break;
    case Search::KeyWithoutProductPath:
        InstallLogLibrary(library);
        // The installed registration is removed first, so that its product path cannot survive
        // into the key made on the next line.
        testplat::RemoveClassRegistration(m_guid);
        testplat::SetClassRegistration(m_guid, "", false);
        break;
    case Search::LibraryMissing:
        WriteConnInstall(m_guid);
        // The registered directory exists but holds no library, so the search gets as far as the
        // file itself.
        testplat::SetClassRegistration(m_guid, MakeProductDir("empty"));
        break;
    case Search::Path246: InstallLogLibrary(library, ProductDirOfLength(246)); break;
    case Search::Path247: InstallLogLibrary(library, ProductDirOfLength(247)); break;
    }
    // The second round shows that a failed Load can be repeated with the same outcome, and that
    // repeating a successful one keeps the library bound.
    for (int attempt = 0; attempt < 2; ++attempt) {
        g_LogFuncs.Load();
        EXPECT_EQ(g_LogFuncs.m_bLoaded, GetParam().bLoads ? 1 : 0);
        EXPECT_EQ(g_LogFuncs.m_hLogLib != nullptr, GetParam().bLoads);
        // Holds for the path that loads as well, because the trace0 library does not supply this
        // entry.
        EXPECT_EQ(g_LogFuncs.RuRIRaz_GetConfigInt.IsEmpty(), true);
    }
}

INSTANTIATE_TEST_SUITE_P(Binding, SearchFailures, testing::ValuesIn(kSearches),
                         [](const auto& i) { return std::string(i.param.pszName); });

TEST_F(BindingTest, LibraryWithOnlyTrace0TakesTheTracesAlone)
{
    const std::string calls = InstallLogLibrary(logtest::TestLibrary("trace0"));
    // The library must receive the text unformatted, with its %s intact.
    LogTrace(0, 1, "hello %s");
    // Verbosity and option access stayed built-in: the option file has it.
    EXPECT_NE(logtest::ReadUtf16File(ConfigPath()).find("TranslatorLogVerbosity=0"), std::string::npos);
    // So do the writers.
    g_LogFuncs.RuRIRaz_SetVerbosity(740);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_Error("f.cpp", 1, 2, 3), 3);
    // A new log has two lines ahead of its first entry, so three lines mean that only the error
    // was written here and the trace went to the library alone.
    EXPECT_EQ(Lines(ReadFile(LogPath())).size(), 3u);
    EXPECT_EQ(Calls(calls), std::vector<std::string>{"Trace0 hello %s"});
}

TEST_F(BindingTest, LibraryGetConfigIntTakesOverOptionReadsWithoutWriteBack)
{
    const std::string calls = InstallLogLibrary(logtest::TestLibrary("getconfigint"));
    // Its answer for the verbosity is 0 + 1000, so the line is written.
    LogTrace(0, 1, "x");
    // The built-in read would have created this file by writing the default back.
    EXPECT_FALSE(logtest::Exists(ConfigPath()));
    const std::vector<std::string> want = {"GetConfigInt zrwin TranslatorLogVerbosity 0",
                                           "GetConfigInt General ErrLogMaxSize 500000",
                                           "GetConfigInt General ErrLogBackups 0"};
    // Comparing the whole list also fixes the order: the verbosity is asked for first, and the
    // size and backup options follow once a line is to be written.
    EXPECT_EQ(Calls(calls), want);
    const std::vector<std::string> lines = Lines(ReadFile(LogPath()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(logtest::MatchesTraceLine(lines[2], "x"));
}

TEST_F(BindingTest, LibrarySetConfigStringGetsTheDefaultAsDecimalText)
{
    const std::string calls = InstallLogLibrary(logtest::TestLibrary("setconfigstring"));
    // The option is missing, so the read returns the default and also stores it; that store is
    // what reaches the library, as the text "500000".
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 500000), 500000);
    WriteConfigInt("General", "ErrLogBackups", -4);
    EXPECT_FALSE(logtest::Exists(ConfigPath()));
    const std::vector<std::string> want = {"SetConfigString General ErrLogMaxSize 500000",
                                           "SetConfigString General ErrLogBackups -4"};
    EXPECT_EQ(Calls(calls), want);
}

TEST_F(BindingTest, DestructorFreesTheLibrary)
{
    const std::string calls = InstallLogLibrary(logtest::TestLibrary("trace0"));
    {
        // A local table, so that its destructor runs at the closing brace, before the record is
        // read.
        CLogerPFNContainer table;
        table.Load();
        ASSERT_NE(table.m_hLogLib, nullptr);
        table.RuRIRaz_Trace0("x");
    }
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(Calls(calls), (std::vector<std::string>{"Trace0 x", "unload"}));
}

TEST_F(BindingTest, AfterUnloadNoEntryOfTheLibraryIsCalled)
{
    const std::string calls = InstallLogLibrary(logtest::TestLibrary("trace0"));
    LogTrace(0, 1, "a");
    // What the module's unload does to the table, then a new load without
    // the library installed.
    logtest::ResetLogging();
    // Removed only after the reset, so the first trace still found the library while the next
    // search finds nothing.
    logtest::RemoveFile(logtest::ExeDir() + "conn_install.cfg");
    UseLog();
    LogTrace(0, 1, "b");
    // "b" must not appear: an entry left over from the old table would call into a library that is
    // already unloaded.
    EXPECT_EQ(Calls(calls), (std::vector<std::string>{"Trace0 a", "unload"}));
}

TEST_F(BindingTest, ConcurrentFirstCallsBindOnceAndReadTheVerbosityOnce)
{
    // This library records each option read, which makes a repeated verbosity read visible, and
    // its answer lets the lines be written.
    const std::string calls = InstallLogLibrary(logtest::TestLibrary("getconfigint"));
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&ready] {
            // Each thread counts itself in and then spins until all eight have, so that their
            // first calls overlap as closely as possible.
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            LogTrace(0, 1, "t");
        });
    // The threads use ready by reference and write the files read below, so all must have ended
    // first.
    for (auto& t : threads) t.join();

    int verbosityReads = 0;
    // Only the verbosity read is counted, since writing a line asks for other options too.
    for (const auto& call : Calls(calls)) verbosityReads += call == "GetConfigInt zrwin TranslatorLogVerbosity 0";
    EXPECT_EQ(verbosityReads, 1);
    int written = 0;
    for (const auto& line : Lines(ReadFile(LogPath()))) written += logtest::MatchesTraceLine(line, "t");
    // A lost line, or one mixed with another's, would not match and would bring the count below
    // eight.
    EXPECT_EQ(written, kThreads);
}

}  // namespace
