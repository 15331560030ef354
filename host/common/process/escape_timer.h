// Ends a timed run: after the delay it presses Escape on the saver's
// full-screen display, unless the run was over before.
#ifndef QUORVANE_HOST_COMMON_PROCESS_ESCAPE_TIMER_H
#define QUORVANE_HOST_COMMON_PROCESS_ESCAPE_TIMER_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorvane {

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

#endif  // QUORVANE_HOST_COMMON_PROCESS_ESCAPE_TIMER_H
