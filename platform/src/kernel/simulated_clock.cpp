#include "kernel/simulated_clock.h"

#include <standin/Clock.h>

#include <atomic>
#include <limits>

namespace standin {

namespace {

// The reading is stored before the switch is raised, so a thread that sees
// the switch also sees the reading it was raised with.
std::atomic<bigtime_t> gNow{0};
std::atomic<bool> gSimulated{false};

}  // namespace

void UseSimulatedClock(bigtime_t start) {
  gNow.store(start);
  gSimulated.store(true);
}

void AdvanceSimulatedClock(bigtime_t amount) {
  if (amount <= 0) return;
  constexpr bigtime_t kLast = std::numeric_limits<bigtime_t>::max();
  bigtime_t now = gNow.load();
  // A clock that wrapped would run backwards, which no caller survives.
  while (!gNow.compare_exchange_weak(now, now > kLast - amount ? kLast : now + amount)) {
  }
}

void UseRealClock() { gSimulated.store(false); }

bool SimulatedClockInUse() { return gSimulated.load(); }

bool SimulatedTime(bigtime_t* now) {
  if (!gSimulated.load()) return false;
  *now = gNow.load();
  return true;
}

}  // namespace standin
