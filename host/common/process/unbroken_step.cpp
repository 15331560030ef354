#include "common/process/unbroken_step.h"

#include <shared_mutex>

namespace quorvane {

namespace {

// Never destroyed: a thread may still be in a step while the process exits.
std::shared_timed_mutex& Steps() {
  static auto* steps = new std::shared_timed_mutex;
  return *steps;
}

}  // namespace

UnbrokenStep::UnbrokenStep() { Steps().lock_shared(); }

UnbrokenStep::~UnbrokenStep() { Steps().unlock_shared(); }

bool StopUnbrokenSteps(std::chrono::milliseconds limit) { return Steps().try_lock_for(limit); }

}  // namespace quorvane
