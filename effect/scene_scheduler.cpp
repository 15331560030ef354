/*
 * Switches between formation 0 and a random figure, restarting formtime and formlen at each
 * change.
 */
#include "scene_scheduler.h"

#include <cstdlib>

namespace {

constexpr int32 kFigureLength = 3000000;
constexpr int32 kLastFigureLength = 500000;  // figure 6 is only a flash
constexpr int32 kSecond = 1000000;

}  // namespace

void scene_scheduler(RunState& run, ClockReading clock) {
  if (!deadline_passed(clock(), run.formtime, run.formlen)) return;
  run.formtime = clock();
  if (run.formation != 0) {
    run.formation = 0;
    // Gives 20 to 29 seconds: a draw of 13 leaves 3, so 23000000.
    run.formlen = (rand() % 10 + 20) * kSecond;
  } else {
    run.formation = rand() % 6 + 1;
    run.formlen = run.formation == 6 ? kLastFigureLength : kFigureLength;
  }
}
