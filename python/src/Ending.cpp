// Ending.cpp: the parked thread.
#include "Ending.h"

#include <chrono>
#include <thread>

void ParkForGood()
{
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
