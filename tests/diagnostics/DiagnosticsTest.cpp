// DiagnosticsTest.cpp: the environment settings read at load, seen from
// outside, through the built module and its exports only. Each case copies
// a small host program (diagnostics_host) and the module into a folder of
// its own: the built-in log writer puts "DiVuzav.log" and its option file
// "zroptcfg.cfg" beside the host's executable, and "conn_install.cfg" is
// looked for beside the module, so the folder holds everything the
// logging subsystem reads or writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using diagtest::ChildResult;
using diagtest::ChildRun;
using diagtest::EnvSetting;
using diagtest::kSep;

#if defined(_WIN32)
const char* const kExeSuffix = ".exe";
const char* const kModuleFile = "recipline.dll";
#else
const char* const kExeSuffix = "";
const char* const kModuleFile = "librecipline.so";
#endif

// Wine starts slowly on a busy machine; a parse that blocks never ends.
constexpr unsigned kTimeoutMs = 120000;

// Trace lines need verbosity 740 or more from the option file.
const char* const kVerboseOptions = "[zrwin]\r\nTranslatorLogVerbosity=740\r\n";
const char* const kLine = "John Smith <js@host>, bob@host";
// Echoes "." and prints one PARSE ERROR line, for "c@d".
const char* const kNoisyLine = "Mr. Smith <s@host>, a@b c@d";
const char* const kNoisyOutput = ".\nPARSE ERROR: \"c@d\"\n";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    std::string text = out.str();
#if defined(_WIN32)
    // The host's standard streams are in text mode: "\n" arrives as "\r\n".
    std::string bare;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) bare += text[i];
    }
    text = bare;
#endif
    return text;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// RECIPLINE_TRACE and RECIPLINE_DIAGNOSTICS as a case wants them: removed
// unless given, so that the environment the tests run in plays no part.
std::vector<EnvSetting> Settings(const std::vector<EnvSetting>& given)
{
    std::vector<EnvSetting> env = {
        {"RECIPLINE_TRACE", false, ""}, {"RECIPLINE_DIAGNOSTICS", false, ""}, {"RECIPLINE_MODULE", false, ""}};
    env.insert(env.end(), given.begin(), given.end());
    return env;
}

EnvSetting Set(const char* name, const char* value)
{
    return {name, true, value};
}

class ModuleDiagnostics : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_root = diagtest::ExeDir() + "work" + kSep + info->name() + kSep;
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        std::filesystem::create_directories(m_root, ec);
        ASSERT_FALSE(ec) << m_root;
    }

    // A fresh folder holding the host program, the module and, unless
    // options is null, an option file with that text.
    std::string MakeHostDir(const std::string& name, const char* options = kVerboseOptions)
    {
        const std::string dir = m_root + name + kSep;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const auto overwrite = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(diagtest::ExeDir() + "diagnostics_host" + kExeSuffix,
                                   dir + "diagnostics_host" + kExeSuffix, overwrite, ec);
        EXPECT_FALSE(ec) << "copying the host program: " << ec.message();
        std::filesystem::copy_file(diagtest::NativePath(RECIPLINE_MODULE_PATH), dir + kModuleFile, overwrite, ec);
        EXPECT_FALSE(ec) << "copying the module: " << ec.message();
        if (options) WriteFile(dir + "zroptcfg.cfg", options);
        return dir;
    }

    // Runs the copied host in dir; standard output to dir/out.txt, or to
    // a pipe nobody reads, standard error to dir/err.txt.
    ChildResult RunHost(const std::string& dir, const std::vector<std::string>& args,
                        const std::vector<EnvSetting>& env, bool bUnreadPipe = false)
    {
        ChildRun run;
        run.program = dir + "diagnostics_host" + kExeSuffix;
        run.args = {dir + kModuleFile};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.env = Settings(env);
        run.stdoutPath = bUnreadPipe ? "" : dir + "out.txt";
        run.stderrPath = dir + "err.txt";
        return diagtest::RunChild(run, kTimeoutMs);
    }

    std::string m_root;
};

// The log's lines end in "\r\n" and carry a time stamp before the text.
bool LogHasLine(const std::string& log, const std::string& text)
{
    return log.find(text + "\r\n") != std::string::npos || log.find(text + "\n") != std::string::npos;
}

TEST_F(ModuleDiagnostics, TraceSwitchIsReadFromTheEnvironmentAtLoad)
{
    struct Row {
        const char* label;
        bool bSet;
        const char* value;
        bool bTraces;
    };
    const Row rows[] = {
        {"unset", false, "", false},      {"one", true, "1", true},    {"zero", true, "0", false},
        {"empty", true, "", false},       {"yes", true, "yes", false}, {"two", true, "2", false},
        {"blank_one", true, " 1", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string dir = MakeHostDir(row.label);
        std::vector<EnvSetting> env;
        if (row.bSet) env.push_back(Set("RECIPLINE_TRACE", row.value));
        const ChildResult result = RunHost(dir, {"lines", kLine}, env);
        ASSERT_TRUE(result.bFinished);
        EXPECT_EQ(result.status, 0);
        if (!row.bTraces) {
            EXPECT_FALSE(Exists(dir + "DiVuzav.log"));
            continue;
        }
        const std::string log = ReadFile(dir + "DiVuzav.log");
        // Format's line with the text it built, and GetProp's read through
        // CRecip::GetProps.
        EXPECT_TRUE(LogHasLine(log, std::string("CRecipList::Format ==> ") + kLine)) << log;
        EXPECT_TRUE(LogHasLine(log, "CRecip::GetProps")) << log;
    }
}

// With tracing on and no option file, the verbosity query reaches the
// option file and writes its default there; at verbosity 0 nothing is
// logged.
TEST_F(ModuleDiagnostics, TraceReachesTheOptionFileBelowTheWritingVerbosity)
{
    const std::string dir = MakeHostDir("fresh", nullptr);
    const ChildResult result = RunHost(dir, {"lines", kLine}, {Set("RECIPLINE_TRACE", "1")});
    ASSERT_TRUE(result.bFinished);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Exists(dir + "zroptcfg.cfg"));
    EXPECT_FALSE(Exists(dir + "DiVuzav.log"));
}

TEST_F(ModuleDiagnostics, ParseOutputGoesWhereTheSettingSays)
{
    struct Row {
        const char* label;
        bool bSet;
        const char* value;
        const char* out;
        const char* err;
    };
    const Row rows[] = {
        {"unset", false, "", kNoisyOutput, ""},
        {"stdout", true, "stdout", kNoisyOutput, ""},
        {"stderr", true, "stderr", "", kNoisyOutput},
        {"none", true, "none", "", ""},
        // Only the exact words count; anything else is the default.
        {"upper", true, "STDERR", kNoisyOutput, ""},
        {"other", true, "null", kNoisyOutput, ""},
        {"empty", true, "", kNoisyOutput, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string dir = MakeHostDir(row.label);
        std::vector<EnvSetting> env;
        if (row.bSet) env.push_back(Set("RECIPLINE_DIAGNOSTICS", row.value));
        const ChildResult result = RunHost(dir, {"lines", kNoisyLine}, env);
        ASSERT_TRUE(result.bFinished);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFile(dir + "out.txt"), row.out);
        EXPECT_EQ(ReadFile(dir + "err.txt"), row.err);
    }
}

// 100 KB of colons make a PARSE ERROR line each, far more than a pipe
// holds. A host whose standard output nobody reads sends them elsewhere,
// and Parse returns.
TEST_F(ModuleDiagnostics, ParseReturnsWhileStandardOutputIsAPipeNobodyReads)
{
    {
        const std::string dir = MakeHostDir("none");
        const ChildResult result = RunHost(dir, {"colons", "100000"}, {Set("RECIPLINE_DIAGNOSTICS", "none")}, true);
        ASSERT_TRUE(result.bFinished) << "Parse blocked with its output dropped";
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFile(dir + "err.txt"), "");
    }
    {
        const std::string dir = MakeHostDir("stderr");
        const ChildResult result = RunHost(dir, {"colons", "100000"}, {Set("RECIPLINE_DIAGNOSTICS", "stderr")}, true);
        ASSERT_TRUE(result.bFinished) << "Parse blocked with its output on standard error";
        EXPECT_EQ(result.status, 0);
        const std::string err = ReadFile(dir + "err.txt");
        EXPECT_GT(err.size(), 100000u);
        EXPECT_EQ(err.compare(0, 18, "\nPARSE ERROR: \":\"\n"), 0) << err.substr(0, 80);
    }
}

// The command's --trace sets the switch for the module it loads, and the
// command keeps the library's lines off its output whatever the
// environment asks of them.
TEST_F(ModuleDiagnostics, CommandTraceOption)
{
    const std::string dir = MakeHostDir("command");
    std::error_code ec;
    std::filesystem::copy_file(diagtest::NativePath(RECIPLINE_COMMAND_PATH), dir + "recipline" + kExeSuffix,
                               std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << "copying the command: " << ec.message();
    auto runCommand = [&](const std::vector<std::string>& args, const std::vector<EnvSetting>& env) {
        ChildRun run;
        run.program = dir + "recipline" + kExeSuffix;
        run.args = {"--module", dir + kModuleFile};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.env = Settings(env);
        run.stdoutPath = dir + "out.txt";
        run.stderrPath = dir + "err.txt";
        return diagtest::RunChild(run, kTimeoutMs);
    };

    ChildResult result = runCommand({"format", kLine}, {});
    ASSERT_TRUE(result.bFinished);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(Exists(dir + "DiVuzav.log")) << "traced without being asked";

    result = runCommand({"--trace", "format", kLine}, {});
    ASSERT_TRUE(result.bFinished);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(dir + "out.txt"), std::string(kLine) + "\n");
    EXPECT_TRUE(LogHasLine(ReadFile(dir + "DiVuzav.log"), std::string("CRecipList::Format ==> ") + kLine));

    // An inherited setting neither puts the library's lines into the
    // command's output nor gets past --quiet.
    for (const char* value : {"stdout", "stderr"}) {
        SCOPED_TRACE(value);
        result = runCommand({"parse", "--quiet", kNoisyLine}, {Set("RECIPLINE_DIAGNOSTICS", value)});
        ASSERT_TRUE(result.bFinished);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFile(dir + "err.txt"), "");
        EXPECT_EQ(ReadFile(dir + "out.txt").find("PARSE ERROR"), std::string::npos);
    }
    // The command shows the library's lines on standard error, each after
    // the input it came from.
    result = runCommand({"parse", kNoisyLine}, {Set("RECIPLINE_DIAGNOSTICS", "stdout")});
    ASSERT_TRUE(result.bFinished);
    EXPECT_EQ(ReadFile(dir + "err.txt"), "recipline: argument 1: .\nrecipline: argument 1: PARSE ERROR: \"c@d\"\n");
    EXPECT_EQ(ReadFile(dir + "out.txt").find("PARSE ERROR"), std::string::npos);
}

}  // namespace
