#include "common/process/ending.h"

#include <standin/Threads.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <system_error>

#include "common/process/report.h"
#include "common/process/thread_start.h"

namespace quorvane {

namespace {

using Clock = std::chrono::steady_clock;

// The one set: every signal whose default action ends the process, but for
// the faults a crash raises. The first three ask for an end, and a command
// that shows something answers them with Escape.
struct EndingSignal {
  int number;
  const char* name;
  bool asksToEnd;
};
constexpr EndingSignal kEndingSignals[] = {
    {SIGTERM, "SIGTERM", true},  {SIGINT, "SIGINT", true},   {SIGHUP, "SIGHUP", true},
    {SIGQUIT, "SIGQUIT", false}, {SIGUSR1, "SIGUSR1", false}, {SIGUSR2, "SIGUSR2", false},
    {SIGALRM, "SIGALRM", false}, {SIGXCPU, "SIGXCPU", false}, {SIGXFSZ, "SIGXFSZ", false},
    {SIGPIPE, "SIGPIPE", false}, {SIGVTALRM, "SIGVTALRM", false}, {SIGPROF, "SIGPROF", false},
};
constexpr size_t kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

sigset_t SetOf(bool asksToEndOnly) {
  sigset_t set;
  sigemptyset(&set);
  for (const EndingSignal& signal : kEndingSignals) {
    if (signal.asksToEnd || !asksToEndOnly) sigaddset(&set, signal.number);
  }
  return set;
}

const char* SignalName(int number) {
  for (const EndingSignal& signal : kEndingSignals) {
    if (signal.number == number && signal.asksToEnd) return signal.name;
  }
  return "a signal";
}

// --- The names removed at the end ---
//
// A signal handler reads the slots, so they hold plain characters and a
// lock-free state set last.
enum SlotState { kFree, kFilling, kListed };
constexpr int kSlots = 4;
constexpr size_t kNameBytes = 16;
struct Slot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[kNameBytes] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
Slot gSlots[kSlots];

// The handlers are in place while any name is listed; the mutex keeps two
// threads from putting them in or taking them out at once.
std::mutex gHandlersMutex;
int gListed = 0;
struct sigaction gPrevious[kSignalCount];
bool gReplaced[kSignalCount];

void RemoveListedNames() {
  for (Slot& slot : gSlots) {
    if (slot.state.load() == kListed) unlinkat(slot.folder, slot.name, 0);
  }
}

void RemoveListedNamesAndDie(int signal) {
  RemoveListedNames();
  // Die of the signal as if it had not been caught, so the caller sees it.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

void PutInHandlers() {
  struct sigaction ours {};
  ours.sa_handler = RemoveListedNamesAndDie;
  sigemptyset(&ours.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    sigaction(kEndingSignals[i].number, nullptr, &now);
    gReplaced[i] = (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL;
    if (gReplaced[i]) sigaction(kEndingSignals[i].number, &ours, &gPrevious[i]);
  }
}

void TakeOutHandlers() {
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    sigaction(kEndingSignals[i].number, nullptr, &now);
    // Unless the program has put in one of its own since.
    if (gReplaced[i] && now.sa_handler == RemoveListedNamesAndDie) {
      sigaction(kEndingSignals[i].number, &gPrevious[i], nullptr);
    }
    gReplaced[i] = false;
  }
}

// --- exit() ---

std::atomic<bool> gExitIsAFailure{false};
// Never destroyed: read by the exit handler, after destructors have run.
std::string& ExitWords() {
  static auto* words = new std::string;
  return *words;
}

void AtExit() {
  RemoveListedNames();
  if (!gExitIsAFailure.load()) return;
  Say(ExitWords());
  std::fflush(nullptr);
  _exit(1);
}

// Once, at the first that needs it: in main that is before anything else
// registers a handler, so that this one runs after all of theirs.
void HandleExit() {
  static const bool registered = std::atexit(AtExit) == 0;
  (void)registered;
}

// --- Steps that are not cut short ---

// Never destroyed: a thread may still be in a step while the process exits.
std::shared_timed_mutex& Steps() {
  static auto* steps = new std::shared_timed_mutex;
  return *steps;
}

// For the process's end: waits until no step is under way, at most `limit`,
// and keeps new steps from starting for good.
void StopUnbrokenSteps(std::chrono::milliseconds limit) { (void)Steps().try_lock_for(limit); }

// --- The watcher ---

// Ends the process with the signal's status, once a step under way is done
// or `wait` has passed, after saying `said` when there is something to say.
// On a thread of its own: the watcher stays free for a second signal, which
// must not wait for the step, nor for a stream that another thread holds.
void EndOnSignal(int signal, std::chrono::milliseconds wait, std::string said) {
  auto end = [signal, wait, said = std::move(said)] {
    if (!said.empty()) Say(said);
    StopUnbrokenSteps(wait);
    EndNow(128 + signal);
  };
  try {
    std::thread([end] {
      standin::NameCurrentThread("ending");
      end();
    }).detach();
  } catch (const std::system_error&) {
    end();  // with no thread to be had, the watcher waits itself
  }
}

// Ends the process now, for someone who asked twice: the listed names
// removed, and of what the streams hold only what no thread is writing at
// this moment, as a thread stuck in a write holds its stream.
[[noreturn]] void EndAtOnce(int status) {
  RemoveListedNames();
  for (FILE* stream : {stdout, stderr}) {
    if (ftrylockfile(stream) != 0) continue;
    fflush_unlocked(stream);
    funlockfile(stream);
  }
  _exit(status);
}

std::string Seconds(std::chrono::milliseconds length) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(length.count()) / 1000);
  return text;
}

void CannotWatch() {
  Say(Because("cannot watch for SIGTERM, SIGINT and SIGHUP", errno));
  // Held back with nobody to take them they would never end the process.
  const sigset_t set = SetOf(true);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

// The EscapeOnSignal that answers now, the latest made, and what the
// watcher asks of it.
struct EscapeAnswers {
  // The first signal, while the process ends by itself.
  struct Ending {
    int signal = 0;
    uint64_t asked = 0;  // the serial of the one that pressed Escape
    Clock::time_point deadline;
    bool windingDown = false;  // what Escape ended has ended; the rest follows
  };

  // Never destroyed: the watcher may still look while the process exits.
  static EscapeAnswers& Get() {
    static auto* answers = new EscapeAnswers;
    return *answers;
  }

  // Escape through the one that answers now; its serial, 0 when none does.
  uint64_t Press() {
    std::lock_guard<std::mutex> lock(mutex);
    if (top == nullptr) return 0;
    top->press_();
    return top->serial_;
  }

  // At the deadline: true when the process must be ended now.
  bool GraceIsOver(Ending* ending) {
    std::lock_guard<std::mutex> lock(mutex);
    const bool stillUp = top != nullptr && top->serial_ == ending->asked;
    if (!stillUp && !ending->windingDown) {
      // Escape did its work; the program's own ending (the display given
      // back, the window's settings saved) gets a grace of its own.
      ending->windingDown = true;
      ending->deadline = Clock::now() + kSignalGrace;
      return false;
    }
    return true;
  }

  std::mutex mutex;
  EscapeOnSignal* top = nullptr;
  uint64_t made = 0;
};

ProcessEnding::ProcessEnding(AskedToEnd asked) {
  HandleExit();
  if (asked != AskedToEnd::kByEscape) return;
  const sigset_t set = SetOf(true);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  if (pipe2(stop_, O_CLOEXEC) != 0) {
    CannotWatch();
    return;
  }
  signals_ = signalfd(-1, &set, SFD_CLOEXEC);
  if (signals_ < 0) {
    CannotWatch();
    return;
  }
  watcher_ = StartThread("signal watch", [this] {
    standin::NameCurrentThread("signal watch");
    Watch();
  });
}

ProcessEnding::~ProcessEnding() {
  if (watcher_.joinable()) {
    const char stop = 1;
    while (write(stop_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    watcher_.join();
  }
  for (int fd : {signals_, stop_[0], stop_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void ProcessEnding::Watch() {
  std::optional<EscapeAnswers::Ending> ending;
  bool ended = false;  // the end is under way, on a thread of its own
  EscapeAnswers& answers = EscapeAnswers::Get();
  for (;;) {
    int timeout = -1;
    if (ending && !ended) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(ending->deadline - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    // Once the end is under way the watcher is not told to stop: the thread
    // that would stop it waits, so that the program does not go on to an
    // ending of its own with another status meanwhile.
    pollfd ready[2] = {{signals_, POLLIN, 0}, {ended ? -1 : stop_[0], POLLIN, 0}};
    const int got = poll(ready, 2, timeout);
    if (got < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[1].revents != 0) return;
    if (got == 0) {
      if (answers.GraceIsOver(&*ending)) {
        ended = true;
        EndOnSignal(ending->signal, kSignalGrace,
                    std::string("still running ") + Seconds(kSignalGrace) + " after " +
                        SignalName(ending->signal) + "; ending now");
      }
      continue;
    }
    signalfd_siginfo info;
    if (read(signals_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    const int signal = static_cast<int>(info.ssi_signo);
    // Someone who asks twice does not want to wait: for the saver's end, for
    // a step under way, or for the end already under way.
    if (ending || ended) EndAtOnce(128 + signal);
    const uint64_t asked = answers.Press();
    if (asked == 0) {
      // Nothing is shown that Escape would end: the settings are loading,
      // the display is starting, the settings are being written.
      ended = true;
      EndOnSignal(signal, kSignalGrace, "");
      continue;
    }
    ending = EscapeAnswers::Ending{signal, asked, Clock::now() + kSignalGrace};
  }
}

void EndNow(int status) {
  RemoveListedNames();
  std::fflush(nullptr);
  _exit(status);
}

void EndWithLine(const std::string& line) {
  static std::atomic_flag told = ATOMIC_FLAG_INIT;
  if (told.test_and_set()) {
    for (;;) pause();
  }
  std::fflush(stdout);
  Say(line);
  EndNow(1);
}

void MakeWriteSignalsErrors() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

EscapeOnSignal::EscapeOnSignal(std::function<void()> press) : press_(std::move(press)) {
  EscapeAnswers& answers = EscapeAnswers::Get();
  std::lock_guard<std::mutex> lock(answers.mutex);
  serial_ = ++answers.made;
  below_ = answers.top;
  answers.top = this;
}

EscapeOnSignal::~EscapeOnSignal() {
  EscapeAnswers& answers = EscapeAnswers::Get();
  std::lock_guard<std::mutex> lock(answers.mutex);
  if (answers.top == this) answers.top = below_;
}

UnbrokenStep::UnbrokenStep() { Steps().lock_shared(); }

UnbrokenStep::~UnbrokenStep() { Steps().unlock_shared(); }

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t set = SetOf(false);
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

RemovedAtTheEnd::RemovedAtTheEnd(int folder, const std::string& name) {
  if (name.size() >= kNameBytes) return;
  for (int i = 0; i < kSlots && slot_ < 0; ++i) {
    int expected = kFree;
    if (!gSlots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    gSlots[i].folder = folder;
    std::memcpy(gSlots[i].name, name.c_str(), name.size() + 1);
    gSlots[i].state.store(kListed);
    slot_ = i;
  }
  if (slot_ < 0) return;
  HandleExit();
  std::lock_guard<std::mutex> lock(gHandlersMutex);
  if (gListed++ == 0) PutInHandlers();
}

RemovedAtTheEnd::~RemovedAtTheEnd() {
  if (slot_ < 0) return;
  gSlots[slot_].state.store(kFree);
  std::lock_guard<std::mutex> lock(gHandlersMutex);
  if (--gListed == 0) TakeOutHandlers();
}

ExitIsAFailure::ExitIsAFailure(std::string said) {
  ExitWords() = std::move(said);
  HandleExit();
  gExitIsAFailure.store(true);
}

ExitIsAFailure::~ExitIsAFailure() { gExitIsAFailure.store(false); }

}  // namespace quorvane
