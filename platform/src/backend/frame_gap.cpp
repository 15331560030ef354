/*
 * Holds the host's least frame gap in an atomic; a negative gap becomes 0.
 */
#include "backend/frame_gap.h"

#include <standin/Pacing.h>

#include <atomic>

namespace standin {

namespace {

std::atomic<bigtime_t> gGap{0};

}  // namespace

void SetLeastFrameGap(bigtime_t gap) { gGap = gap > 0 ? gap : 0; }

bigtime_t LeastFrameGap() { return gGap.load(); }

}  // namespace standin
