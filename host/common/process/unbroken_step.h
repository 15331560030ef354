// A step that an end by signal waits for instead of cutting it short: a
// file being replaced, whose half-written temporary would otherwise be left
// beside it.
#ifndef QUORVANE_HOST_COMMON_PROCESS_UNBROKEN_STEP_H
#define QUORVANE_HOST_COMMON_PROCESS_UNBROKEN_STEP_H

#include <chrono>

namespace quorvane {

// Held for the step; any number of threads may hold one at a time.
class UnbrokenStep {
 public:
  UnbrokenStep();
  ~UnbrokenStep();
  UnbrokenStep(const UnbrokenStep&) = delete;
  UnbrokenStep& operator=(const UnbrokenStep&) = delete;
};

// For the process's end: waits until no step is under way, at most `limit`
// (a disk that hangs must not keep the process from ending), and keeps new
// steps from starting for good. False when the limit was reached.
bool StopUnbrokenSteps(std::chrono::milliseconds limit);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_UNBROKEN_STEP_H
