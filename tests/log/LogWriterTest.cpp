// The built-in log writer: the lines of each entry, the verbosity gate,
// the header of a new file, size-triggered rotation into backups, and the
// path entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"
#include "LogTestSupport.h"

namespace {

using logtest::Lines;
using logtest::ReadFile;

// Starts each test with the log path inside Dir() and the verbosity at 740, the level at which the
// entries write; at 739 they write nothing. No log file exists yet, so the first line a test logs
// also creates the file and its header.
class LogWriterTest : public logtest::LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        UseLog();
        g_LogFuncs.RuRIRaz_SetVerbosity(740);
    }
    std::string Backup(int k) const
    {
        char sz[8];
        // The number is in hexadecimal: Backup(9) ends in "bk9", Backup(10) in "bka" and
        // Backup(16) in "bk10".
        std::snprintf(sz, sizeof sz, "bk%x", k);
        return Dir() + "DiVuzav." + sz;
    }
    // The log's lines after its header and the blank line that ends it.
    std::vector<std::string> Body(const std::string& path) const
    {
        std::vector<std::string> lines = Lines(ReadFile(path));
        EXPECT_GE(lines.size(), 2u);
        // ASSERT macros need a function returning void, so a short file is reported by the EXPECT
        // above and an empty list returned. Callers then check the size before they index the
        // result.
        if (lines.size() < 2) return {};
        EXPECT_TRUE(logtest::MatchesHeaderLine(lines[0])) << lines[0];
        EXPECT_EQ(lines[1], "");
        return std::vector<std::string>(lines.begin() + 2, lines.end());
    }
};

// What stands before the text of a line: a full date with the year, a time of day with
// milliseconds, or nothing.
enum class Prefix { Date, Stamp, None };

// One call of a log entry and what it must give. The call is wrapped in a std::function so that
// entries with different parameters fit one table; it runs inside the test, after SetUp has
// rebuilt g_LogFuncs.
struct EntryCase {
    const char* pszName;
    std::function<int()> call;
    int wantResult;
    Prefix prefix;
    std::string wantText;
};

bool HasPrefix(const std::string& line, Prefix prefix, const std::string& text)
{
    if (prefix == Prefix::None) return line == text;
    if (prefix == Prefix::Stamp) return logtest::MatchesTraceLine(line, text);
    return logtest::MatchesDateLine(line, text);
}

// Each is longer than the cut it tests: 200 against 150 and 190, 300 against 256, 600 against 490.
// They must stay above kEntries, which copies k600 while it is being initialized.
const std::string k200(200, 'e');
const std::string k300(300, 'f');
const std::string k600(600, 't');

// The error entries return their last argument, so Error with 3 and 4 gives 4, and the trace
// entries return 0. ErrorL writes each number in hexadecimal and then in decimal: 255 and 16
// become "0xff.255.0x10.16".
const EntryCase kEntries[] = {
    {"Error", [] { return g_LogFuncs.RuRIRaz_Error("f.cpp", 12, 3, 4); }, 4, Prefix::Date,
     "Error 3.4 at f.cpp line 12"},
    {"ErrorFileNameCutAt256", [] { return g_LogFuncs.RuRIRaz_Error(k300.c_str(), 1, 0, 0); }, 0, Prefix::Date,
     "Error 0.0 at " + std::string(256, 'f') + " line 1"},
    {"ErrorL", [] { return g_LogFuncs.RuRIRaz_Error_L("f.cpp", 13, 255L, 16L); }, 16, Prefix::Date,
     "Error 0xff.255.0x10.16 at f.cpp line 13"},
    {"ErrorSTextCutAt150", [] { return g_LogFuncs.RuRIRaz_Error_S("f.cpp", 14, k200.c_str(), 7); }, 7, Prefix::Date,
     "Error " + std::string(150, 'e') + ".7 at f.cpp line 14"},
    {"ErrorSL", [] { return g_LogFuncs.RuRIRaz_Error_SL("f.cpp", 15, "txt", -9L, 5); }, 5, Prefix::Date,
     "Error txt.-9.5 at f.cpp line 15"},
    {"Trace0CutAt490", [] { return g_LogFuncs.RuRIRaz_Trace0(k600.c_str()); }, 0, Prefix::Stamp, std::string(490, 't')},
    {"Trace1CutAt190", [] { return g_LogFuncs.RuRIRaz_Trace1("g.cpp", 16, k200.c_str()); }, 0, Prefix::Stamp,
     std::string(190, 'e') + " at g.cpp line 16"},
    {"Trace00Whole", [] { return g_LogFuncs.RuRIRaz_Trace00(k600.c_str()); }, 0, Prefix::None, k600},
    {"Trace00Empty", [] { return g_LogFuncs.RuRIRaz_Trace00(""); }, 0, Prefix::None, ""},
};

class WriterEntries : public LogWriterTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(WriterEntries, NewFileGetsTheHeaderThenTheLine)
{
    EXPECT_EQ(GetParam().call(), GetParam().wantResult);
    const std::string text = ReadFile(LogPath());
    ASSERT_GE(text.size(), 2u);
    // Checked on the raw text because Lines also accepts a last line without its "\r\n".
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> body = Body(LogPath());
    // Holds for Trace00Empty too: its lone "\r\n" after the header block is read as one empty
    // line.
    ASSERT_EQ(body.size(), 1u);
    EXPECT_TRUE(HasPrefix(body[0], GetParam().prefix, GetParam().wantText)) << body[0];
}

// The gate does not change what a call returns. The options file must appear with its default
// values even though no log file is made.
TEST_P(WriterEntries, BelowVerbosity740NothingIsWrittenButSettingsAreRefreshed)
{
    g_LogFuncs.RuRIRaz_SetVerbosity(739);
    EXPECT_EQ(GetParam().call(), GetParam().wantResult);
    EXPECT_FALSE(logtest::Exists(LogPath()));
    const std::string options = logtest::ReadUtf16File(ConfigPath());
    EXPECT_NE(options.find("ErrLogMaxSize=500000"), std::string::npos) << options;
    EXPECT_NE(options.find("ErrLogBackups=0"), std::string::npos) << options;
}

INSTANTIATE_TEST_SUITE_P(Writer, WriterEntries, testing::ValuesIn(kEntries),
                         [](const auto& i) { return std::string(i.param.pszName); });

TEST_F(LogWriterTest, LinesAreAppendedWithoutAnotherHeader)
{
    g_LogFuncs.RuRIRaz_Trace0("one");
    g_LogFuncs.RuRIRaz_Trace0("two");
    const std::vector<std::string> body = Body(LogPath());
    // Body strips just the first header, so a second one would show up here as extra lines.
    ASSERT_EQ(body.size(), 2u);
    EXPECT_TRUE(logtest::MatchesTraceLine(body[0], "one"));
    EXPECT_TRUE(logtest::MatchesTraceLine(body[1], "two"));
}

struct SizeCase {
    const char* pszName;
    int64_t size;
    bool bRotated;
};

// The limit itself counts as full: with a limit of 300, a file of 299 bytes still takes the next
// line and one of 300 is rotated first.
const SizeCase kSizes[] = {{"OneByteBelowTheLimit", 299, false}, {"ExactlyTheLimit", 300, true}};

class RotationAtSize : public LogWriterTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(RotationAtSize, FileOfTheLimitIsRotatedBeforeTheNextLine)
{
    WriteConfigInt("General", "ErrLogMaxSize", 300);
    g_LogFuncs.RuRIRaz_Trace0("one");
    std::string old = ReadFile(LogPath());
    // Guards the unsigned subtraction below, which would wrap if the first line had already filled
    // the file.
    ASSERT_LT(old.size(), 299u);
    old.append(static_cast<size_t>(GetParam().size) - old.size(), 'x');
    logtest::WriteFile(LogPath(), old);

    g_LogFuncs.RuRIRaz_Trace0("two");
    if (GetParam().bRotated) {
        EXPECT_EQ(ReadFile(Backup(0)), old);
        const std::vector<std::string> body = Body(LogPath());
        ASSERT_EQ(body.size(), 1u);
        EXPECT_TRUE(logtest::MatchesTraceLine(body[0], "two"));
    } else {
        EXPECT_FALSE(logtest::Exists(Backup(0)));
        const std::string now = ReadFile(LogPath());
        EXPECT_EQ(now.compare(0, old.size(), old), 0);
        // The padding has no line end, so the new line follows the last 'x' directly and is looked
        // for from the old size onwards.
        EXPECT_TRUE(logtest::MatchesTraceLine(Lines(now.substr(old.size())).at(0), "two"));
    }
}

INSTANTIATE_TEST_SUITE_P(Writer, RotationAtSize, testing::ValuesIn(kSizes),
                         [](const auto& i) { return std::string(i.param.pszName); });

// The option as configured and the number of backups really kept: 0 still keeps one, and 20 is
// held to 16.
struct BackupCase {
    const char* pszName;
    int backups;
    int keep;
};

const BackupCase kBackups[] = {{"ZeroKeepsOne", 0, 1}, {"One", 1, 1}, {"Three", 3, 3}, {"TwentyKeepsSixteen", 20, 16}};

class RotationBackups : public LogWriterTest, public testing::WithParamInterface<BackupCase> {};

// With three backups, B0, B1 and B2 stand in bk0 to bk2 before the call. Afterwards bk0 holds the
// old log, bk1 holds B0, bk2 holds B1, and B2 is gone.
TEST_P(RotationBackups, EachBackupMovesUpAndTheOldestGoes)
{
    const int keep = GetParam().keep;
    WriteConfigInt("General", "ErrLogMaxSize", 100);
    WriteConfigInt("General", "ErrLogBackups", GetParam().backups);
    // 150 bytes is over the limit of 100, so the next line rotates the file.
    logtest::WriteFile(LogPath(), std::string(150, 'L'));
    for (int i = 0; i < keep; ++i) logtest::WriteFile(Backup(i), "B" + std::to_string(i));

    g_LogFuncs.RuRIRaz_Trace0("new");

    EXPECT_EQ(ReadFile(Backup(0)), std::string(150, 'L'));
    for (int i = 1; i < keep; ++i) EXPECT_EQ(ReadFile(Backup(i)), "B" + std::to_string(i - 1)) << i;
    // For a keep of 16 the next name would be "bk10", which the check below covers in every case.
    if (keep < 16) {
        EXPECT_FALSE(logtest::Exists(Backup(keep)));
    }
    EXPECT_FALSE(logtest::Exists(Dir() + "DiVuzav.bk10"));
    const std::vector<std::string> body = Body(LogPath());
    ASSERT_EQ(body.size(), 1u);
    EXPECT_TRUE(logtest::MatchesTraceLine(body[0], "new"));
}

INSTANTIATE_TEST_SUITE_P(Writer, RotationBackups, testing::ValuesIn(kBackups),
                         [](const auto& i) { return std::string(i.param.pszName); });

class RotationEveryLine : public LogWriterTest, public testing::WithParamInterface<int> {};

// With a limit of 0 or -5 an existing log is always full, so each line starts a new file. After
// "a", "b" and "c" the log holds "c", bk0 holds "b" and bk1 holds "a".
TEST_P(RotationEveryLine, SizeZeroOrLessGivesOneLinePerFile)
{
    WriteConfigInt("General", "ErrLogMaxSize", GetParam());
    WriteConfigInt("General", "ErrLogBackups", 3);
    for (const char* text : {"a", "b", "c"}) g_LogFuncs.RuRIRaz_Trace0(text);
    const std::pair<std::string, const char*> want[] = {{LogPath(), "c"}, {Backup(0), "b"}, {Backup(1), "a"}};
    for (const auto& w : want) {
        const std::vector<std::string> body = Body(w.first);
        ASSERT_EQ(body.size(), 1u) << w.first;
        EXPECT_TRUE(logtest::MatchesTraceLine(body[0], w.second)) << w.first;
    }
}

INSTANTIATE_TEST_SUITE_P(Writer, RotationEveryLine, testing::Values(0, -5),
                         [](const auto& i) { return i.param == 0 ? std::string("Zero") : std::string("Negative"); });

// Here 0 backups means that the log is deleted, whereas rotation by size keeps one backup for the
// same value.
TEST_F(LogWriterTest, ErrorLogDeleteUsesTheRawBackupsOption)
{
    g_LogFuncs.Load();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_ErrorLogDelete(), 0);  // no log file

    // Before any line the option has not been read: the log is deleted.
    logtest::WriteFile(LogPath(), "old");
    EXPECT_EQ(g_LogFuncs.RuRIRaz_ErrorLogDelete(), 0);
    EXPECT_FALSE(logtest::Exists(LogPath()));
    EXPECT_FALSE(logtest::Exists(Backup(0)));

    // After a line with "ErrLogBackups" 2 it is rotated.
    WriteConfigInt("General", "ErrLogBackups", 2);
    // Writing a line is what reads the option, so the delete below sees 2.
    g_LogFuncs.RuRIRaz_Trace0("kept");
    const std::string logged = ReadFile(LogPath());
    EXPECT_EQ(g_LogFuncs.RuRIRaz_ErrorLogDelete(), 0);
    EXPECT_FALSE(logtest::Exists(LogPath()));
    EXPECT_EQ(ReadFile(Backup(0)), logged);
}

TEST_F(LogWriterTest, BackupsOfAPathWithoutExtensionGetOne)
{
    const std::string path = Dir() + "plain";
    logtest::WriteFile(path, "x");
    g_LogFuncs.Load();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_MusicalBackups(path.c_str(), 2), 0);
    // With no extension to replace, ".bk0" is appended; "DiVuzav.log" becomes "DiVuzav.bk0"
    // instead.
    EXPECT_EQ(ReadFile(path + ".bk0"), "x");
    // Nothing to delete or rename: the log is gone all the same.
    EXPECT_EQ(g_LogFuncs.RuRIRaz_MusicalBackups((Dir() + "none.log").c_str(), 3), 0);
}

TEST_F(LogWriterTest, PathEntries)
{
    // A path that does not fit is refused whole.
    const std::string before = g_LogFuncs.RuRIRaz_GetLogFilePath();
    // Exactly kLogPathSize characters, which leaves no room for the terminating zero. One
    // character fewer, as in longest below, is the most that fits.
    const std::string tooLong = Dir() + std::string(kLogPathSize - Dir().size(), 'p');
    g_LogFuncs.RuRIRaz_SetLogFilePath(tooLong.c_str());
    EXPECT_EQ(g_LogFuncs.RuRIRaz_GetLogFilePath(), before);
    const std::string longest = tooLong.substr(0, kLogPathSize - 1);
    g_LogFuncs.RuRIRaz_SetLogFilePath(longest.c_str());
    EXPECT_EQ(g_LogFuncs.RuRIRaz_GetLogFilePath(), longest);

    // A file name keeps the directory.
    g_LogFuncs.RuRIRaz_SetLogFilePath(LogPath().c_str());
    g_LogFuncs.RuRIRaz_SetLogFileName("other.log");
    EXPECT_EQ(std::string(g_LogFuncs.RuRIRaz_GetLogFilePath()), Dir() + "other.log");

    // With no path set the default is beside the executable.
    g_szLogFilePath[0] = 0;
    EXPECT_EQ(std::string(g_LogFuncs.RuRIRaz_GetLogFilePath()), logtest::ExeDir() + "DiVuzav.log");
    // Emptied again so that the file name is set with no path in place, whatever the call above
    // stored.
    g_szLogFilePath[0] = 0;
    g_LogFuncs.RuRIRaz_SetLogFileName("named.log");
    EXPECT_EQ(std::string(g_LogFuncs.RuRIRaz_GetLogFilePath()), logtest::ExeDir() + "named.log");
}

}  // namespace
