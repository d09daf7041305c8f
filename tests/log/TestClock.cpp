// TestClock.cpp: the logging tests' clock (see TestClock.h).
#include "TestClock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Platform.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace testclock {

namespace {

constexpr int64_t kRunning = INT64_MIN;

// The instant the clock stands at in milliseconds, or kRunning.
std::atomic<int64_t> g_stoppedMs{kRunning};

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The chosen date's instant less the steady clock at the first reading,
// or kRunning when no date was chosen.
int64_t ChosenBaseMs()
{
    static const int64_t base = [] {
        int64_t seconds = 0;
        const char* text = std::getenv("RECIPLINE_TEST_DATE");
        if (!text || !*text) return kRunning;
        if (!ParseLocalDate(text, &seconds)) {
            std::fprintf(stderr, "RECIPLINE_TEST_DATE is not \"YYYY-MM-DD hh:mm:ss\": %s\n", text);
            std::abort();
        }
        return seconds * 1000 - SteadyMs();
    }();
    return base;
}

// The reading of a chosen instant: its time of day in the zone the real
// reading uses (on Windows the system's, as _strtime_s gives it; on Linux
// localtime_r's).
plat::ClockReading ReadingAt(int64_t ms)
{
    plat::ClockReading now = {};
    now.seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    now.millis = static_cast<int>(ms - now.seconds * 1000);
    int hour = 0, minute = 0, second = 0;
#if defined(_WIN32)
    const uint64_t ticks = static_cast<uint64_t>(now.seconds + 11644473600LL) * 10000000ULL;
    FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc = {}, local = {};
    if (FileTimeToSystemTime(&ft, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        hour = local.wHour;
        minute = local.wMinute;
        second = local.wSecond;
    }
#else
    const time_t t = static_cast<time_t>(now.seconds);
    struct tm tm = {};
    localtime_r(&t, &tm);
    hour = tm.tm_hour;
    minute = tm.tm_min;
    second = tm.tm_sec;
#endif
    std::snprintf(now.szTimeOfDay, sizeof now.szTimeOfDay, "%02d:%02d:%02d", hour, minute, second);
    return now;
}

}  // namespace

void Stop(int64_t seconds, int millis)
{
    g_stoppedMs = seconds * 1000 + millis;
}

void Run()
{
    g_stoppedMs = kRunning;
}

bool ParseLocalDate(const char* text, int64_t* pSeconds)
{
    struct tm tm = {};
    char end = 0;
    if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                    &tm.tm_sec, &end) != 6)
        return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
#if defined(_WIN32)
    const __time64_t t = _mktime64(&tm);
#else
    const time_t t = mktime(&tm);
#endif
    if (t == -1) return false;
    *pSeconds = t;
    return true;
}

}  // namespace testclock

plat::ClockReading plat::ReadClock()
{
    const int64_t stopped = testclock::g_stoppedMs;
    if (stopped != testclock::kRunning) return testclock::ReadingAt(stopped);
    const int64_t base = testclock::ChosenBaseMs();
    if (base != testclock::kRunning) return testclock::ReadingAt(base + testclock::SteadyMs());
    return plat::ReadSystemClock();
}
