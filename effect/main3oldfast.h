// The Blur effect: one whole run on the calling thread, and the process-wide
// settings and spark list that the module and the effect share.
#ifndef QUORVANE_EFFECT_MAIN3OLDFAST_H
#define QUORVANE_EFFECT_MAIN3OLDFAST_H

#include <SupportDefs.h>

#include <atomic>

#include "linklist.h"

// The two settings: written by the module's constructor and the panel's
// sliders, read by the effect; whole words, no lock.
extern std::atomic<float> palpower;  // contrast, 1.0 at load
extern std::atomic<int32> num_p;     // static particles, 250 at load

// The live sparks; outlives every run.
extern Linklist particles;

// The back buffer of the current frame, taken from drw_destscreen.
extern uint8* pic;
extern int exit_blur_now;

void DoBlur();

#endif  // QUORVANE_EFFECT_MAIN3OLDFAST_H
