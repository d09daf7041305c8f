// The date and stamp of the log's lines: the one date pattern the logging
// tests share, and the texts the writer makes at chosen instants on the
// tests' clock (TestClock.h), whatever day and zone the tests run in.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LogFuncs.h"
#include "LogTestSupport.h"
#include "TestClock.h"

namespace {

struct PatternCase {
    const char* pszText;
    bool bDate;
};

// The Windows runtime's zero-padded day and the C library's blank-padded
// one, and near misses.
const PatternCase kPatternCases[] = {
    {"Sun Jan 03 00:55:45 2027", true},   {"Sun Jan  3 00:55:45 2027", true},     {"Fri Jan 01 23:59:59 2027", true},
    {"Fri Jan  1 23:59:59 2027", true},   {"Sat Jan 09 08:00:00 2027", true},     {"Sun Jan 10 08:00:00 2027", true},
    {"Tue Feb 29 12:00:00 2028", true},   {"Fri Dec 31 23:59:50 2027", true},     {"Mon Feb 01 12:00:00 2038", true},
    {"Mon Feb  1 12:00:00 2038", true},   {"Sun Jan 00 00:55:45 2027", false},    {"Sun Jan  0 00:55:45 2027", false},
    {"Sun Jan 32 00:55:45 2027", false},  {"Sun Jan 40 00:55:45 2027", false},    {"Sun Jan 4 00:55:45 2027", false},
    {"Sun Jan 004 00:55:45 2027", false}, {"Sun Jan 03 24:00:00 2027", false},    {"Sun Jan 03 00:61:45 2027", false},
    {"Sun Jan 03 0:55:45 2027", false},   {"Sun Jan 03 00:55:45 27", false},      {"Sun Jan 03 00:55:45 2027\n", false},
    {"Sun Jab 03 00:55:45 2027", false},  {"Sunday Jan 03 00:55:45 2027", false},
};

TEST(DatePattern, AcceptsEitherPaddingOfTheDayAndNothingElse)
{
    for (const PatternCase& c : kPatternCases) EXPECT_EQ(logtest::MatchesDate(c.pszText), c.bDate) << c.pszText;
}

struct InstantCase {
    const char* pszName;
    int64_t seconds;  // since 1970, UTC
};

// Days that have caught date patterns out: the 1st to the 9th, the 10th,
// a leap day, the last second of a year, a change to summer time in
// Europe, and the instants either side of 2^31 seconds.
const InstantCase kInstants[] = {
    {"Jan03", 1798977600},        {"Jan09", 1799496000},     {"Jan10", 1799582400},
    {"LeapDay2028", 1835438400},  {"Dec31Last", 1830297599}, {"LondonSpringForward", 1806195600},
    {"After2To31", 2147483648LL}, {"Feb2038", 2148638400LL},
};

// The two forms of the date the runtime may write for seconds, from the
// runtime's own broken-down local time.
std::vector<std::string> DateForms(int64_t seconds)
{
    struct tm tm = {};
#if defined(_WIN32)
    const __time64_t t = seconds;
    _localtime64_s(&tm, &t);
#else
    const time_t t = static_cast<time_t>(seconds);
    localtime_r(&t, &tm);
#endif
    static const char kDays[] = "SunMonTueWedThuFriSat";
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::vector<std::string> forms;
    for (const char* day : {"%02d", "%2d"}) {
        char sz[64];
        const std::string format = std::string("%.3s %.3s ") + day + " %02d:%02d:%02d %d";
        std::snprintf(sz, sizeof sz, format.c_str(), kDays + 3 * tm.tm_wday, kMonths + 3 * tm.tm_mon, tm.tm_mday,
                      tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
        forms.push_back(sz);
    }
    return forms;
}

class DateText : public logtest::LogTest, public testing::WithParamInterface<InstantCase> {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        UseLog();
        g_LogFuncs.RuRIRaz_SetVerbosity(740);
    }
    void TearDown() override
    {
        testclock::Run();
        LogTest::TearDown();
    }
};

TEST_P(DateText, HeaderDateAndStampAreTheRuntimesTextsOfTheInstant)
{
    testclock::Stop(GetParam().seconds, 999);
    g_LogFuncs.RuRIRaz_Error("f.cpp", 1, 2, 3);
    g_LogFuncs.RuRIRaz_Trace0("t");
    const std::vector<std::string> lines = logtest::Lines(logtest::ReadFile(LogPath()));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(logtest::MatchesHeaderLine(lines[0])) << lines[0];
    EXPECT_TRUE(logtest::MatchesDateLine(lines[2], "Error 2.3 at f.cpp line 1")) << lines[2];
    const std::vector<std::string> forms = DateForms(GetParam().seconds);
    EXPECT_TRUE(lines[0].compare(0, 24, forms[0]) == 0 || lines[0].compare(0, 24, forms[1]) == 0)
        << lines[0] << " is neither " << forms[0] << " nor " << forms[1];
    EXPECT_EQ(lines[2].substr(0, 24), lines[0].substr(0, 24));
    EXPECT_TRUE(logtest::MatchesTraceLine(lines[3], "t")) << lines[3];
    EXPECT_EQ(lines[3].substr(8, 4), ".999") << lines[3];
}

INSTANTIATE_TEST_SUITE_P(Instants, DateText, testing::ValuesIn(kInstants),
                         [](const auto& i) { return std::string(i.param.pszName); });

TEST(TestClockDate, ParsesTheLocalDateItIsGiven)
{
    int64_t seconds = 0;
    ASSERT_TRUE(testclock::ParseLocalDate("2028-02-29 08:15:42", &seconds));
    const std::vector<std::string> forms = DateForms(seconds);
    EXPECT_TRUE(forms[0] == "Tue Feb 29 08:15:42 2028") << forms[0];
    for (const char* bad : {"", "2028-02-29", "2028-02-29 08:15", "2028-02-29 08:15:42x", "tomorrow"})
        EXPECT_FALSE(testclock::ParseLocalDate(bad, &seconds)) << bad;
}

}  // namespace
