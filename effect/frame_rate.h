// The frame-rate report at the end of a run.
#ifndef QUORVANE_EFFECT_FRAME_RATE_H
#define QUORVANE_EFFECT_FRAME_RATE_H

#include <OS.h>
#include <SupportDefs.h>

// Frames per whole second of the run, truncated; 0 for a run shorter than
// one whole second, where there is nothing to divide by.
int32 frame_rate(int32 frames, bigtime_t starttime, bigtime_t end);

#endif  // QUORVANE_EFFECT_FRAME_RATE_H
