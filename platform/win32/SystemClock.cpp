// SystemClock.cpp: the system's clock, as the time texts (Text.cpp) read
// it through ReadClock (Clock.cpp).
#include <sys/timeb.h>
#include <time.h>

#include "../Platform.h"

namespace plat {

ClockReading ReadSystemClock()
{
    ClockReading now = {};
    __time64_t seconds = 0;
    _time64(&seconds);
    now.seconds = seconds;
    if (_strtime_s(now.szTimeOfDay, sizeof now.szTimeOfDay) != 0) now.szTimeOfDay[0] = 0;
    struct __timeb64 tb = {};
    _ftime64_s(&tb);
    now.millis = tb.millitm;
    return now;
}

}  // namespace plat
