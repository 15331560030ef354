// How the process ends, in one place: the one set of signals that end a
// process, what a command does with the three that ask it to end (SIGTERM,
// SIGINT, SIGHUP: XScreenSaver, a terminal and the end of a session), the
// grace it then has, the names that go with the process however it ends,
// and the steps an end waits for instead of cutting them short.
//
// A command that shows something Escape ends (a run, the preferences)
// watches the three on a thread of its own: the first presses Escape in
// what is shown and the process has kSignalGrace to end by itself; where
// nothing is shown that Escape would end, or the grace runs out, it ends
// with 128 + the signal's number once a step under way is done. A second
// one ends it at once, whatever the process is doing: the watcher itself
// never waits for a file, a disk or another thread. A command that shows
// nothing (record, bench) lets them end the process as they end any
// program. Every other signal of the set ends it as it always does; all of
// them remove the listed names first.
#ifndef QUORVANE_HOST_COMMON_PROCESS_ENDING_H
#define QUORVANE_HOST_COMMON_PROCESS_ENDING_H

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace quorvane {

// How long a process asked by a signal to end has to end by itself: what
// Escape starts (the effect's last frame, its lines, the beep) takes a
// fraction of it.
inline constexpr std::chrono::milliseconds kSignalGrace{1500};

// What a command does with SIGTERM, SIGINT and SIGHUP.
enum class AskedToEnd {
  kByItsDefault,  // the process dies of the signal, as any program
  kByEscape,      // watched; the first presses Escape (EscapeOnSignal)
};

// Installed once, first thing in main, for the whole process. With
// kByEscape, holds the three signals back from every thread made after it,
// so that only its watcher takes them, and watches for them while it lives.
class ProcessEnding {
 public:
  explicit ProcessEnding(AskedToEnd asked);
  // Stops watching; a signal that comes later stays pending.
  ~ProcessEnding();
  ProcessEnding(const ProcessEnding&) = delete;
  ProcessEnding& operator=(const ProcessEnding&) = delete;

 private:
  void Watch();

  int signals_ = -1;        // a signalfd for the three
  int stop_[2] = {-1, -1};  // a pipe that tells the watcher to end
  std::thread watcher_;
};

// Ends the process now with `status`: the listed names removed and what the
// streams hold written out, but nothing torn down (no exit handlers, no
// destructors), for a process whose threads may still be running.
[[noreturn]] void EndNow(int status);

// Says `line` and ends the process now with status 1, as EndNow does, what
// the saver wrote so far written out first: for a fault the run cannot go
// on from. Where several threads meet one at once, the first one's line is
// said and the others wait for the end, so that the end is told in one line.
[[noreturn]] void EndWithLine(const std::string& line);

// A full disk or a reader that went away come back as a failed write (EFBIG,
// EPIPE) that can be told, not as SIGXFSZ or SIGPIPE ending the process
// mid-file. For the rest of the process.
void MakeWriteSignalsErrors();

// What Escape ends while this lives, for a command that ends by Escape. The
// first signal then calls `press` (on the watcher's thread, never once this
// is gone) instead of ending the process; `press` only asks, and must not
// wait. If this is still there when the grace is over, the process ends.
// The latest one made answers; they go in the reverse order of their
// making.
class EscapeOnSignal {
 public:
  explicit EscapeOnSignal(std::function<void()> press);
  ~EscapeOnSignal();
  EscapeOnSignal(const EscapeOnSignal&) = delete;
  EscapeOnSignal& operator=(const EscapeOnSignal&) = delete;

 private:
  friend struct EscapeAnswers;

  std::function<void()> press_;
  uint64_t serial_ = 0;
  EscapeOnSignal* below_ = nullptr;
};

// A step that an end by signal waits for instead of cutting it short: a
// file being replaced. Any number of threads may hold one at a time; an end
// waits for them at most kSignalGrace, as a disk that hangs must not keep
// the process from ending, and a second signal does not wait at all.
class UnbrokenStep {
 public:
  UnbrokenStep();
  ~UnbrokenStep();
  UnbrokenStep(const UnbrokenStep&) = delete;
  UnbrokenStep& operator=(const UnbrokenStep&) = delete;
};

// Holds back the ending signals in the calling thread while it lives; one
// that comes meanwhile is taken when it ends. Around making and removing a
// name on the list below, so that none falls in between.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The one list of names removed at the end: while this lives, the name in
// the folder (a descriptor) is removed by exit(), by EndNow and by any
// ending signal that would end the process by its default action. Short
// names only (under 16 characters), a few at a time. The handlers that
// remove them are in place only while a name is listed, and only where a
// signal would end the process: one the program takes or ignores ends it,
// if at all, by exit().
class RemovedAtTheEnd {
 public:
  RemovedAtTheEnd(int folder, const std::string& name);
  ~RemovedAtTheEnd();
  RemovedAtTheEnd(const RemovedAtTheEnd&) = delete;
  RemovedAtTheEnd& operator=(const RemovedAtTheEnd&) = delete;

 private:
  int slot_ = -1;
};

// While this lives, an exit() from anywhere is a failure: the saver ends the
// process itself on some faults (exit(1) for a mask image without its
// palette, exit(0) for a display it cannot use), and a status of 0 would
// claim a piece of work done. The exit then says `said` and ends the process
// with status 1, once the listed names are gone.
class ExitIsAFailure {
 public:
  explicit ExitIsAFailure(std::string said);
  ~ExitIsAFailure();
  ExitIsAFailure(const ExitIsAFailure&) = delete;
  ExitIsAFailure& operator=(const ExitIsAFailure&) = delete;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_ENDING_H
