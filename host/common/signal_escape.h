// SIGTERM and SIGINT, with which XScreenSaver and a terminal end a program,
// end a run the way a person does: as the Escape key. A second one while the
// run is ending stops the process at once.
#ifndef QUORVANE_HOST_COMMON_SIGNAL_ESCAPE_H
#define QUORVANE_HOST_COMMON_SIGNAL_ESCAPE_H

#include <thread>

namespace quorvane {

// Holds SIGTERM and SIGINT back from every thread made after this call, so
// that only the watcher below takes them. Call it before the first thread.
void HoldEndingSignals();

// Watches for the two signals on a thread of its own while it lives. The
// first one presses Escape on the current display and keeps it down; the
// next one ends the process with 128 + its number.
class SignalEscape {
 public:
  SignalEscape();
  // Stops watching; a signal that comes later stays pending.
  ~SignalEscape();
  SignalEscape(const SignalEscape&) = delete;
  SignalEscape& operator=(const SignalEscape&) = delete;

  // False when the signals cannot be watched (then they stay held back).
  bool Watching() const { return signals_ >= 0; }

 private:
  void Run();

  int signals_ = -1;          // a signalfd for the two
  int stop_[2] = {-1, -1};    // a pipe that tells the thread to end
  std::thread thread_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SIGNAL_ESCAPE_H
