// The display's retraces as the backend's thread ticks them, and the waits
// of the threads that pace their frames by them.
#ifndef QUORVANE_PLATFORM_SRC_SDL_RETRACE_CLOCK_H
#define QUORVANE_PLATFORM_SRC_SDL_RETRACE_CLOCK_H

#include <OS.h>
#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>

namespace standin::sdl {

class RetraceClock {
 public:
  // A retrace has begun: every wait that is under way ends.
  void Tick();
  // Waits for the next retrace, at most `timeout` microseconds (no limit
  // when negative). False on a timeout, or when the clock has stopped.
  bool WaitNext(bigtime_t timeout);
  // Ends every wait, now and to come, until Restart.
  void Stop();
  void Restart();

 private:
  std::mutex fMutex;
  std::condition_variable fTicked;
  uint64 fTicks = 0;
  bool fStopped = true;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_RETRACE_CLOCK_H
