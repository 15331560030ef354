#include "palette_timer.h"

void palette_timer(RunState& run, ClockReading clock) {
  if (!deadline_passed(clock(), run.paltime, kPalettePeriod)) return;
  run.srcpal = run.dstpal;
  run.dstpal = (run.dstpal + 1) % 4;
  run.fadecount = kFadeSteps;
  // A fresh reading: the period counts from the switch, not from the poll.
  run.paltime = clock();
}
