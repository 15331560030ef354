// The run's notion of time: clock readings and the one deadline rule that
// every timer of the effect shares.
#ifndef QUORVANE_EFFECT_CLOCK_H
#define QUORVANE_EFFECT_CLOCK_H

#include <OS.h>
#include <SupportDefs.h>

// Where a timer takes its readings from: system_time in a run, a fake in tests.
using ClockReading = bigtime_t (*)();

// A deadline has passed only once a reading lies strictly beyond it; lengths
// arrive as bigtime_t so a 32-bit length is widened with its sign first.
inline bool deadline_passed(bigtime_t reading, bigtime_t start, bigtime_t length) {
  return reading > start + length;
}

#endif  // QUORVANE_EFFECT_CLOCK_H
