// Alternates free flight and figures by wall-clock time.
#ifndef QUORVANE_EFFECT_SCENE_SCHEDULER_H
#define QUORVANE_EFFECT_SCENE_SCHEDULER_H

#include "clock.h"
#include "run_state.h"

// Once the current scene's deadline has passed, starts the next one at the
// cost of exactly one rand() draw; otherwise draws nothing.
void scene_scheduler(RunState& run, ClockReading clock);

#endif  // QUORVANE_EFFECT_SCENE_SCHEDULER_H
