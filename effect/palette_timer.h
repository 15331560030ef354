// The 15-second palette switch: picks the next palette and starts a fade.
#ifndef QUORVANE_EFFECT_PALETTE_TIMER_H
#define QUORVANE_EFFECT_PALETTE_TIMER_H

#include "clock.h"
#include "run_state.h"

constexpr bigtime_t kPalettePeriod = 15000000;
constexpr int kFadeSteps = 10;

void palette_timer(RunState& run, ClockReading clock);

#endif  // QUORVANE_EFFECT_PALETTE_TIMER_H
