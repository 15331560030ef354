/*
 * Puts threads to sleep until a display retrace: Tick advances a counter, and waiters share one
 * condition variable until it moves. The clock begins stopped, so waits fail until Restart. A wait
 * sleeps out any gap first, then takes the next tick.
 */
#include "sdl/retrace_clock.h"

namespace standin::sdl {

void RetraceClock::Tick() {
  std::lock_guard<std::mutex> guard(fMutex);
  ++fTicks;
  fTickTime = Clock::now();
  fTicked.notify_all();
}

bool RetraceClock::WaitNext(bigtime_t timeout, bigtime_t leastGap) {
  std::unique_lock<std::mutex> guard(fMutex);
  std::optional<Clock::time_point> deadline;
  if (timeout >= 0) deadline = Clock::now() + std::chrono::microseconds(timeout);
  if (leastGap > 0 && fLastPassed) {
    const Clock::time_point earliest = *fLastPassed + std::chrono::microseconds(leastGap);
    const bool deadlineFirst = deadline && *deadline < earliest;
    // Ticks do not satisfy this predicate, so they go by during the gap: with ticks at 0, 16 and
    // 32 ms and a 20 ms gap, the wait after the one at 0 returns at 32.
    fTicked.wait_until(guard, deadlineFirst ? *deadline : earliest,
                       [this] { return fStopped || fGapCut; });
    if (deadlineFirst && !fGapCut) return false;
  }
  if (fStopped) return false;
  // Then the retrace itself, the first to begin from now on.
  const uint64 seen = fTicks;
  auto passed = [&] { return fStopped || fTicks != seen; };
  if (!deadline) {
    fTicked.wait(guard, passed);
  } else if (!fTicked.wait_until(guard, *deadline, passed)) {
    return false;
  }
  if (fStopped) return false;
  // Reached only on success, so a cut outlives a wait that timed out.
  fGapCut = false;
  fLastPassed = fTickTime;
  return true;
}

void RetraceClock::CutGap() {
  std::lock_guard<std::mutex> guard(fMutex);
  fGapCut = true;
  fTicked.notify_all();
}

void RetraceClock::Stop() {
  std::lock_guard<std::mutex> guard(fMutex);
  fStopped = true;
  fTicked.notify_all();
}

void RetraceClock::Restart() {
  std::lock_guard<std::mutex> guard(fMutex);
  fStopped = false;
  fLastPassed.reset();
  fGapCut = false;
}

}  // namespace standin::sdl
