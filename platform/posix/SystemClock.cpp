// SystemClock.cpp: the system's clock, as the time texts (Text.cpp) read
// it through ReadClock (Clock.cpp).
#include <time.h>

#include <cstdio>

#include "../Platform.h"

namespace plat {

ClockReading ReadSystemClock()
{
    struct timespec ts = {};
    clock_gettime(CLOCK_REALTIME, &ts);
    ClockReading now = {};
    now.seconds = ts.tv_sec;
    now.millis = static_cast<int>(ts.tv_nsec / 1000000);
    struct tm tm = {};
    localtime_r(&ts.tv_sec, &tm);
    std::snprintf(now.szTimeOfDay, sizeof now.szTimeOfDay, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return now;
}

}  // namespace plat
