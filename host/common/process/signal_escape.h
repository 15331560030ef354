// SIGTERM, SIGINT and SIGHUP, with which XScreenSaver, a terminal and the
// end of a session stop a program, end it the way a person does wherever a
// person could: the first one presses Escape in what is shown (the saver's
// display, the preferences window), and the process is given a short grace
// to end by itself. Where nothing is shown that Escape would end, or the
// grace runs out, the process ends at once with 128 + the signal's number,
// once a file being written is whole. A second one ends it at once.
#ifndef QUORVANE_HOST_COMMON_PROCESS_SIGNAL_ESCAPE_H
#define QUORVANE_HOST_COMMON_PROCESS_SIGNAL_ESCAPE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace quorvane {

struct EscapeAnswers;

// How long a process asked by a signal to end has to end by itself: what
// Escape starts (the effect's last frame, its lines, the beep) takes a
// fraction of it.
inline constexpr std::chrono::milliseconds kSignalGrace{1500};

// Holds the three signals back from every thread made after it, so that
// only its watcher takes them, and watches for them on a thread of its own
// while it lives. Make it before the first thread.
class SignalEscape {
 public:
  SignalEscape();
  // Stops watching; a signal that comes later stays pending.
  ~SignalEscape();
  SignalEscape(const SignalEscape&) = delete;
  SignalEscape& operator=(const SignalEscape&) = delete;

  // False when the signals cannot be watched; they then end the process as
  // they would any program.
  bool Watching() const { return signals_ >= 0; }

 private:
  void Run();

  int signals_ = -1;        // a signalfd for the three
  int stop_[2] = {-1, -1};  // a pipe that tells the thread to end
  std::thread thread_;
};

// What Escape ends while this lives. The first signal then calls `press`
// (on the watcher's thread, never once this is gone) instead of ending the
// process; if this is still there when the grace is over, `lastWords` runs,
// when given, and the process ends. The latest one made answers; they go in
// the reverse order of their making.
class EscapeOnSignal {
 public:
  explicit EscapeOnSignal(std::function<void()> press, std::function<void()> lastWords = nullptr);
  ~EscapeOnSignal();
  EscapeOnSignal(const EscapeOnSignal&) = delete;
  EscapeOnSignal& operator=(const EscapeOnSignal&) = delete;

 private:
  friend struct EscapeAnswers;

  std::function<void()> press_;
  std::function<void()> lastWords_;
  uint64_t serial_ = 0;
  EscapeOnSignal* below_ = nullptr;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_SIGNAL_ESCAPE_H
