#include "frame_rate.h"

int32 frame_rate(int32 frames, bigtime_t starttime, bigtime_t end) {
  const int64 seconds = (end - starttime) / 1000000;
  if (seconds == 0) return 0;
  // The quotient is no larger than frames, so it fits.
  return static_cast<int32>(frames / seconds);
}
