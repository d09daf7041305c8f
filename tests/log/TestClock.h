// TestClock.h: the clock the logging tests and their helper process run
// on, linked in place of the platform layer's own (platform/*/Clock.cpp:
// a test executable's definition of plat::ReadClock keeps the library's
// from being linked). The module and the command always have the real one.
//
// It is the real clock unless told otherwise. RECIPLINE_TEST_DATE, read at
// the first reading, starts it at a chosen local date and time
// ("2027-03-15 08:00:00", in the zone TZ gives the runtime), from where it
// runs on at the real pace: the Windows build's way to run under a chosen
// date, since libfaketime does not move Wine's clock. A test can stop it
// at a chosen instant with Stop(). The time texts are still the
// runtime's: only the instant they convert is chosen.
//
// Readings may come from any thread; Stop and Run are called only while
// no other thread logs.
#ifndef RECIPLINE_TESTS_LOG_TESTCLOCK_H
#define RECIPLINE_TESTS_LOG_TESTCLOCK_H

#include <cstdint>

namespace testclock {

// Stops the clock at seconds since 1970 (UTC) and millis past them.
void Stop(int64_t seconds, int millis);
// Lets it run again as it did before Stop.
void Run();

// "YYYY-MM-DD hh:mm:ss" as local time, in seconds since 1970; false when
// the text is not such a date.
bool ParseLocalDate(const char* text, int64_t* pSeconds);

}  // namespace testclock

#endif
