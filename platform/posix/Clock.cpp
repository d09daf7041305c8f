// Clock.cpp: the clock the time texts (Text.cpp) read, alone in this
// file so that a test executable can link a clock of its own in its
// place; the module always has this one, the system's.
#include "../Platform.h"

namespace plat {

ClockReading ReadClock()
{
    return ReadSystemClock();
}

}  // namespace plat
