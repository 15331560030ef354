// The simulated clock as kernel_time.cpp asks it. Internal to the stand-in.
#ifndef STANDIN_SIMULATED_CLOCK_H
#define STANDIN_SIMULATED_CLOCK_H

#include <SupportDefs.h>

namespace standin {

// True, with *now set, while the simulated clock is in use.
bool SimulatedTime(bigtime_t* now);

}  // namespace standin

#endif
