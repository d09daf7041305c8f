// The option file: where it is, how it is created, how values are read and
// how defaults are written back.
#include <gtest/gtest.h>

#include <string>

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"
#include "LogTestSupport.h"

namespace {

class ConfigFileTest : public logtest::LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        UseLog();
    }
};

TEST_F(ConfigFileTest, LivesBesideTheLogAndStaysThere)
{
    EXPECT_EQ(std::string(GetConfigFilePath()), ConfigPath());
    // A later change of the log path does not move it.
    g_LogFuncs.RuRIRaz_SetLogFilePath((Dir() + "elsewhere" + testplat::kSep + "x.log").c_str());
    EXPECT_EQ(std::string(GetConfigFilePath()), ConfigPath());
}

TEST_F(ConfigFileTest, FirstLogLineCreatesTheFileWithItsMarkAndDefaults)
{
    g_LogFuncs.Load();
    g_LogFuncs.RuRIRaz_Trace0("line");
    const std::string bytes = logtest::ReadFile(ConfigPath());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::string text = logtest::ReadUtf16File(ConfigPath());
    EXPECT_NE(text.find("[General]"), std::string::npos) << text;
    EXPECT_NE(text.find("ErrLogMaxSize=500000"), std::string::npos) << text;
    EXPECT_NE(text.find("ErrLogBackups=0"), std::string::npos) << text;
    EXPECT_NE(text.find("[zrwin]"), std::string::npos) << text;
    EXPECT_NE(text.find("TranslatorLogVerbosity=0"), std::string::npos) << text;
    // Verbosity 0: nothing was written to the log.
    EXPECT_FALSE(logtest::Exists(LogPath()));
}

struct ValueCase {
    const char* pszName;
    const char* pszStored;
    int want;
    const char* pszAfter;  // the value the file then holds
};

const ValueCase kValues[] = {
    {"BlankDigitsLetters", " 42abc", 42, "42abc"},
    {"HexadecimalIsNotRead", "0x10", 0, "0x10"},
    {"MinusOne", "-1", -1, "-1"},
    {"NoDigits", "abc", 0, "abc"},
    {"PlusSign", "+17", 17, "+17"},
    {"EmptyGivesTheDefault", "", 9, "9"},
};

class ConfigValues : public ConfigFileTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(ConfigValues, ReadWithAtoiConventions)
{
    WriteConfigString("General", "Key", GetParam().pszStored, GetConfigFilePath());
    EXPECT_EQ(ReadConfigInt("General", "Key", 9), GetParam().want);
    char sz[64];
    ReadConfigString("General", "Key", sz, GetConfigFilePath());
    EXPECT_STREQ(sz, GetParam().pszAfter);
}

INSTANTIATE_TEST_SUITE_P(Config, ConfigValues, testing::ValuesIn(kValues),
                         [](const auto& i) { return std::string(i.param.pszName); });

TEST_F(ConfigFileTest, MissingOptionGivesTheDefaultAndWritesIt)
{
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 500000), 500000);
    char sz[64];
    EXPECT_EQ(ReadConfigString("General", "ErrLogMaxSize", sz, GetConfigFilePath()), 6);
    EXPECT_STREQ(sz, "500000");
    // A second option goes into the same section, a third into a new one.
    WriteConfigInt("General", "ErrLogBackups", -3);
    WriteConfigInt("zrwin", "TranslatorLogVerbosity", 740);
    EXPECT_EQ(ReadConfigInt("General", "ErrLogBackups", 0), -3);
    EXPECT_EQ(ReadConfigInt("zrwin", "TranslatorLogVerbosity", 0), 740);
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 0), 500000);
}

TEST_F(ConfigFileTest, ReadsAtMost63Characters)
{
    std::string digits;
    for (int i = 0; i < 70; ++i) digits.push_back(static_cast<char>('0' + i % 10));
    WriteConfigString("General", "Long", digits.c_str(), GetConfigFilePath());
    char sz[64];
    EXPECT_EQ(ReadConfigString("General", "Long", sz, GetConfigFilePath()), 63);
    EXPECT_EQ(std::string(sz), digits.substr(0, 63));
}

TEST_F(ConfigFileTest, FilesWithAndWithoutTheMarkAreRead)
{
    // UTF-16LE with the mark, as the module writes it.
    const std::string utf16Text = "[zrwin]\r\nTranslatorLogVerbosity=741\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : utf16Text) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    logtest::WriteFile(ConfigPath(), utf16);
    EXPECT_EQ(ReadConfigInt("zrwin", "TranslatorLogVerbosity", 0), 741);
    // A value written into it keeps it UTF-16LE.
    WriteConfigInt("zrwin", "Other", 3);
    EXPECT_NE(logtest::ReadUtf16File(ConfigPath()).find("Other=3"), std::string::npos);

    // 8-bit text, as someone may have written it by hand.
    logtest::WriteFile(ConfigPath(), "[General]\r\nErrLogMaxSize=1234\r\n");
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 0), 1234);
}

TEST_F(ConfigFileTest, UnwritableFileGivesTheDefaultEveryTime)
{
    // The option file's place is taken by a directory.
    logtest::LogTest::MakeProductDir("zroptcfg.cfg");
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 500000), 500000);
    EXPECT_EQ(ReadConfigInt("General", "ErrLogMaxSize", 7), 7);
}

}  // namespace
