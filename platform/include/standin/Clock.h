// The stand-in's control of the kernel clock, for recordings: system_time()
// can read a simulated clock that moves only when it is told to, so that a
// run sees the same times on every machine. snooze() always sleeps for real.
// Not a header of the platform; the system never includes it.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_CLOCK_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_CLOCK_H

#include <SupportDefs.h>

namespace standin {

// From now on system_time() answers `start` until the clock is advanced.
void UseSimulatedClock(bigtime_t start);
// Moves the simulated clock on by `amount` microseconds (nothing for 0 or
// less); it stops at the largest reading rather than wrapping.
void AdvanceSimulatedClock(bigtime_t amount);
// Back to the real, monotonic clock.
void UseRealClock();
bool SimulatedClockInUse();

}  // namespace standin

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_CLOCK_H
