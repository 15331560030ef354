// The simulated clock as kernel_time.cpp asks it. Internal to the stand-in.
#ifndef QUORVANE_PLATFORM_SRC_KERNEL_SIMULATED_CLOCK_H
#define QUORVANE_PLATFORM_SRC_KERNEL_SIMULATED_CLOCK_H

#include <SupportDefs.h>

namespace standin {

// True, with *now set, while the simulated clock is in use.
bool SimulatedTime(bigtime_t* now);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_KERNEL_SIMULATED_CLOCK_H
