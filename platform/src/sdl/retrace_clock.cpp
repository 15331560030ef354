#include "sdl/retrace_clock.h"

#include <chrono>

namespace standin::sdl {

void RetraceClock::Tick() {
  std::lock_guard<std::mutex> guard(fMutex);
  ++fTicks;
  fTicked.notify_all();
}

bool RetraceClock::WaitNext(bigtime_t timeout) {
  std::unique_lock<std::mutex> guard(fMutex);
  const uint64 seen = fTicks;
  auto passed = [&] { return fStopped || fTicks != seen; };
  if (timeout < 0) {
    fTicked.wait(guard, passed);
  } else if (!fTicked.wait_for(guard, std::chrono::microseconds(timeout), passed)) {
    return false;
  }
  return !fStopped;
}

void RetraceClock::Stop() {
  std::lock_guard<std::mutex> guard(fMutex);
  fStopped = true;
  fTicked.notify_all();
}

void RetraceClock::Restart() {
  std::lock_guard<std::mutex> guard(fMutex);
  fStopped = false;
}

}  // namespace standin::sdl
