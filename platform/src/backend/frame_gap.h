// The least gap between the frames a backend lets go by, as the host set it
// (standin/Pacing.h), for the backends to read at each retrace wait.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_FRAME_GAP_H
#define QUORVANE_PLATFORM_SRC_BACKEND_FRAME_GAP_H

#include <SupportDefs.h>

namespace standin {

// Microseconds; 0 for none.
bigtime_t LeastFrameGap();

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_FRAME_GAP_H
