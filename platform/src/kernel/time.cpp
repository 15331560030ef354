#include <OS.h>

#include <cerrno>
#include <ctime>

#include "kernel/simulated_clock.h"

namespace {

constexpr bigtime_t kMicrosPerSecond = 1000000;

}  // namespace

bigtime_t system_time(void) {
  bigtime_t simulated = 0;
  if (standin::SimulatedTime(&simulated)) return simulated;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<bigtime_t>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

status_t snooze(bigtime_t amount) {
  if (amount <= 0) return B_OK;
  // An absolute deadline, so that a signal in between does not stretch the
  // sleep when it is taken up again.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const bigtime_t nanos = deadline.tv_nsec + (amount % kMicrosPerSecond) * 1000;
  deadline.tv_sec += static_cast<time_t>(amount / kMicrosPerSecond + nanos / 1000000000);
  deadline.tv_nsec = static_cast<long>(nanos % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
  return B_OK;
}
