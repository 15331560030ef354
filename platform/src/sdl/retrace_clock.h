// The display's retraces as the backend's thread ticks them, and the waits
// of the threads that pace their frames by them.
#ifndef QUORVANE_PLATFORM_SRC_SDL_RETRACE_CLOCK_H
#define QUORVANE_PLATFORM_SRC_SDL_RETRACE_CLOCK_H

#include <OS.h>
#include <SupportDefs.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace standin::sdl {

class RetraceClock {
 public:
  // A retrace has begun: every wait that is under way ends.
  void Tick();
  // Waits for the next retrace that begins at least `leastGap` microseconds
  // after the one the last wait returned at (any retrace for 0), at most
  // `timeout` microseconds in all (no limit when negative). False on a
  // timeout, or when the clock has stopped.
  bool WaitNext(bigtime_t timeout, bigtime_t leastGap = 0);
  // The wait under way, or else the next one, waits for no gap: the next
  // retrace ends it.
  void CutGap();
  // Ends every wait, now and to come, until Restart.
  void Stop();
  void Restart();

 private:
  using Clock = std::chrono::steady_clock;

  std::mutex fMutex;
  std::condition_variable fTicked;
  uint64 fTicks = 0;
  bool fStopped = true;
  bool fGapCut = false;
  // When the last retrace began, and the one the last wait returned at,
  // which the gap is counted from: frames shown `gap` apart.
  Clock::time_point fTickTime{};
  std::optional<Clock::time_point> fLastPassed;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_RETRACE_CLOCK_H
