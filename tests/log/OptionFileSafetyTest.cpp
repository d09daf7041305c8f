// The option file as others may have written it, and several writers of
// it at once: a write changes its one key and leaves every other byte as
// it was, refuses a file it cannot read whole, loses no key to a writer in
// another thread or process, and never writes through a link planted
// beside the file. On Windows the system's profile functions do the work;
// there only what they promise is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"
#include "LogTestSupport.h"

namespace {

namespace fs = std::filesystem;
using logtest::ReadFile;

class OptionFileSafety : public logtest::LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        UseLog();
        m_file = GetConfigFilePath();
    }
    std::string m_file;
};

// The keys of the file that ReadConfigString finds with the value "1".
int CountKeys(const std::string& file, const std::vector<std::string>& keys)
{
    int n = 0;
    for (const auto& key : keys) {
        char sz[64];
        if (ReadConfigString("Keys", key.c_str(), sz, file.c_str()) == 1 && sz[0] == '1') ++n;
    }
    return n;
}

bool StartsWithMark(const std::string& bytes)
{
    return bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0;
}

// 8 threads each write a new key into a fresh file, 200 times over.
// Without the mend 1 399 of the 1 600 keys were lost and 48 files had lost
// their mark, mixing UTF-8 and UTF-16. Wine's profile functions may fail a
// write now and then (a later read then gives the default), so there only
// the file's form is checked.
TEST_F(OptionFileSafety, ThreadsWritingNewKeysKeepEveryKeyAndTheMark)
{
#if defined(_WIN32)
    constexpr int kRounds = 20;
#else
    constexpr int kRounds = 200;
#endif
    constexpr int kThreads = 8;
    int lost = 0, malformed = 0;
    for (int round = 0; round < kRounds; ++round) {
        logtest::RemoveFile(m_file);
        std::vector<std::string> keys;
        for (int t = 0; t < kThreads; ++t) keys.push_back("R" + std::to_string(round) + "T" + std::to_string(t));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([this, &keys, t] { WriteConfigString("Keys", keys[t].c_str(), "1", m_file.c_str()); });
        for (auto& t : threads) t.join();
        const std::string bytes = ReadFile(m_file);
        if (!StartsWithMark(bytes) || bytes.size() % 2 != 0) ++malformed;
        lost += kThreads - CountKeys(m_file, keys);
    }
    EXPECT_EQ(malformed, 0);
#if !defined(_WIN32)
    EXPECT_EQ(lost, 0);
#else
    (void)lost;
#endif
}

#if !defined(_WIN32)

// 4 processes each write 50 new keys into one file.
TEST_F(OptionFileSafety, ProcessesWritingNewKeysKeepEveryKey)
{
    constexpr int kProcesses = 4;
    constexpr int kKeys = 50;
    std::vector<intptr_t> children;
    for (int id = 0; id < kProcesses; ++id)
        children.push_back(testplat::SpawnChild(
            logtest::ChildProgram(),
            {"options", m_file, std::to_string(id), std::to_string(kKeys), Dir() + "result" + std::to_string(id)}));
    std::vector<std::string> keys;
    for (int id = 0; id < kProcesses; ++id) {
        ASSERT_NE(children[id], -1);
        EXPECT_EQ(testplat::WaitChild(children[id]), 0);
        for (int i = 0; i < kKeys; ++i) keys.push_back("P" + std::to_string(id) + "K" + std::to_string(i));
    }
    EXPECT_TRUE(StartsWithMark(ReadFile(m_file)));
    EXPECT_EQ(CountKeys(m_file, keys), kProcesses * kKeys);
}

// ---- files the module did not make ------------------------------------------------

std::string Utf16(const std::u16string& units, bool bBigEndian, bool bMark)
{
    std::string bytes;
    std::u16string all = bMark ? u"\xFEFF" + units : units;
    for (char16_t u : all) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes.push_back(bBigEndian ? hi : lo);
        bytes.push_back(bBigEndian ? lo : hi);
    }
    return bytes;
}

struct KeepCase {
    const char* pszName;
    std::string before;
    std::string after;  // the file after the default of "ErrLogMaxSize" is written back
    int backups;        // what "ErrLogBackups" then reads as
};

const std::string kNul(1, '\0');

const KeepCase kKeep[] = {
    // Without the mend everything after the zero byte was lost.
    {"Utf8WithAZeroByte", "[General]\r\nErrLogBackups=2\r\n[Other]\r\nname=a" + kNul + "b\r\ntail=1\r\n",
     "[General]\r\nErrLogBackups=2\r\nErrLogMaxSize=500000\r\n[Other]\r\nname=a" + kNul + "b\r\ntail=1\r\n", 2},
    // Without the mend the Latin-1 byte came back as U+FFFD.
    {"Latin1InAnotherSection", "[Other]\r\nname=caf\xE9\r\n[General]\r\nErrLogBackups=2\r\n",
     "[Other]\r\nname=caf\xE9\r\n[General]\r\nErrLogBackups=2\r\nErrLogMaxSize=500000\r\n", 2},
    {"Utf8WithItsMark", "\xEF\xBB\xBF[General]\r\nErrLogBackups=2\r\n",
     "\xEF\xBB\xBF[General]\r\nErrLogBackups=2\r\nErrLogMaxSize=500000\r\n", 2},
    {"BareLineEnds", "[General]\nErrLogBackups=2\n\n[Other]\nx=1\n",
     "[General]\nErrLogBackups=2\nErrLogMaxSize=500000\n\n[Other]\nx=1\n", 2},
    {"NoLineEndAtTheEnd", "[General]\r\nErrLogBackups=2", "[General]\r\nErrLogBackups=2\r\nErrLogMaxSize=500000\r\n",
     2},
    {"NewSectionAfterATextWithoutLineEnd", "[Other]\r\nx=1", "[Other]\r\nx=1\r\n[General]\r\nErrLogMaxSize=500000\r\n",
     0},
    // Only the value changes: the key's spelling, its blanks and "=" stay.
    {"EmptyValueReplacedInPlace",
     "[general]\r\n  errlogmaxsize =  \r\nerrlogbackups = \"3\"\r\n[Other]\r\nname=caf\xE9\r\n",
     "[general]\r\n  errlogmaxsize =500000\r\nerrlogbackups = \"3\"\r\n[Other]\r\nname=caf\xE9\r\n", 3},
    // Without the mend UTF-16BE was replaced by the defaults.
    {"Utf16BigEndian", Utf16(u"[General]\r\nErrLogBackups=2\r\n[Other]\r\nname=\u00E9\r\n", true, true),
     Utf16(u"[General]\r\nErrLogBackups=2\r\nErrLogMaxSize=500000\r\n[Other]\r\nname=\u00E9\r\n", true, true), 2},
    // Units that are no characters at all are kept as they are.
    {"Utf16UnitsThatAreNoCharacters", Utf16(u"[Other]\r\nx=\xDC00\r\n[General]\r\nErrLogBackups=2\r\n", false, true),
     Utf16(u"[Other]\r\nx=\xDC00\r\n[General]\r\nErrLogBackups=2\r\nErrLogMaxSize=500000\r\n", false, true), 2},
    // Files that cannot be held whole are never rewritten. Without the mend
    // UTF-16LE without its mark, which we cannot tell for sure and so read
    // as holding nothing, was replaced by the defaults.
    {"Utf16WithoutItsMark", Utf16(u"[General]\r\nErrLogBackups=2\r\n", false, false),
     Utf16(u"[General]\r\nErrLogBackups=2\r\n", false, false), 0},
    // The odd byte is left out of the reading only.
    {"Utf16WithAnOddByte", Utf16(u"[General]\r\nErrLogBackups=2\r\n", false, true) + "x",
     Utf16(u"[General]\r\nErrLogBackups=2\r\n", false, true) + "x", 2},
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class OptionFileKeeps : public OptionFileSafety, public testing::WithParamInterface<KeepCase> {};

TEST_P(OptionFileKeeps, WriteBackOfADefaultChangesOnlyItsKey)
{
    logtest::WriteFile(m_file, GetParam().before);
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 500000), 500000);
    EXPECT_EQ(ReadFile(m_file), GetParam().after);
    EXPECT_EQ(ReadConfigInt("General", "ErrLogBackups", 0), GetParam().backups);
}

INSTANTIATE_TEST_SUITE_P(Config, OptionFileKeeps, testing::ValuesIn(kKeep),
                         [](const auto& i) { return std::string(i.param.pszName); });

// ---- names planted beside the file ---------------------------------------------------

std::vector<std::string> FilesBeside(const std::string& file)
{
    std::vector<std::string> names;
    const fs::path p = fs::u8path(file);
    for (const auto& e : fs::directory_iterator(p.parent_path())) {
        const std::string name = e.path().filename().u8string();
        if (name.compare(0, p.filename().u8string().size(), p.filename().u8string()) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Without the mend a link at "<file>.tmp.<pid>" made the write truncate and
// overwrite the file it points to.
TEST_F(OptionFileSafety, LinkAtTheOldTemporaryNameIsNotWrittenThrough)
{
    const std::string victim = Dir() + "victim";
    logtest::WriteFile(victim, "precious");
    WriteConfigInt("General", "ErrLogMaxSize", 1);
    ASSERT_EQ(symlink(victim.c_str(), (m_file + ".tmp." + std::to_string(getpid())).c_str()), 0);
    WriteConfigInt("General", "ErrLogMaxSize", 2);
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 0), 2);
    // No temporary file stays behind; the lock file does, on purpose.
    EXPECT_EQ(FilesBeside(m_file), (std::vector<std::string>{"zroptcfg.cfg", "zroptcfg.cfg.lock",
                                                             "zroptcfg.cfg.tmp." + std::to_string(getpid())}));
}

// A link at the lock file's name is not followed: the write is refused
// rather than made without the lock, and nothing appears where it points.
TEST_F(OptionFileSafety, LinkAtTheLockNameIsNotFollowed)
{
    const std::string target = Dir() + "made-through-link";
    ASSERT_EQ(symlink(target.c_str(), (m_file + ".lock").c_str()), 0);
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 500000), 500000);
    EXPECT_FALSE(logtest::Exists(target));
    char sz[64];
    EXPECT_EQ(ReadConfigString("General", "ErrLogMaxSize", sz, m_file.c_str()), 0);
}

#endif

}  // namespace
