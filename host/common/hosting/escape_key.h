// The Escape key, with which a person ends a run and with which the host
// ends one for them: on a signal, at the end of a timed or counted run, when
// the window is closed, when a recording or a benchmark is done.
#ifndef QUORVANE_HOST_COMMON_HOSTING_ESCAPE_KEY_H
#define QUORVANE_HOST_COMMON_HOSTING_ESCAPE_KEY_H

#include <SupportDefs.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorvane {

// The platform's raw key code of Escape.
inline constexpr int32 kEscapeKey = 0x01;

// Escape on the display the run is shown on, once `retraces` more retrace
// waits have been made (a frame each); with 0 at once, or as the next
// full-screen window takes the display when none holds it yet. It replaces
// an Escape planned before.
void PressEscapeAtRetrace(int64 retraces);

// Escape typed now to the full-screen window that holds the offscreen
// display; returns once the window has handled it. Nothing happens when no
// window holds it.
void PressEscapeOffscreen();

// Ends a timed run: after the delay it presses Escape on the saver's
// full-screen offscreen display, unless the run was over before.
class EscapeTimer {
 public:
  explicit EscapeTimer(std::chrono::milliseconds delay);
  // Cancels a press still due and waits for the timer's thread.
  ~EscapeTimer();
  EscapeTimer(const EscapeTimer&) = delete;
  EscapeTimer& operator=(const EscapeTimer&) = delete;

  void Cancel();

 private:
  void Run(std::chrono::milliseconds delay);
  // Waits until the deadline or a cancel; true when cancelled.
  bool WaitCancelled(std::chrono::steady_clock::time_point deadline);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool cancelled_ = false;
  std::thread thread_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_HOSTING_ESCAPE_KEY_H
