#include "common/process/signal_escape.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "common/process/report.h"
#include "common/process/unbroken_step.h"

namespace quorvane {

namespace {

using Clock = std::chrono::steady_clock;

sigset_t SignalsTakenAsEscape() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

// Ends the process with the signal's status, once a file being written is
// whole or `wait` has passed.
[[noreturn]] void EndTheProcess(int signal, std::chrono::milliseconds wait) {
  StopUnbrokenSteps(wait);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(128 + signal);
}

std::string Seconds(std::chrono::milliseconds length) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(length.count()) / 1000);
  return text;
}

void CannotWatch() {
  Say(Because("cannot watch for SIGTERM, SIGINT and SIGHUP", errno));
  // Held back with nobody to take them they would never end the process.
  const sigset_t set = SignalsTakenAsEscape();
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

  // At the deadline: true when the process must be ended now, after the
  // last words of the one that was asked, if it is still there.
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
    Say(std::string("still running ") + Seconds(kSignalGrace) + " after " +
        SignalName(ending->signal) + "; ending now");
    if (stillUp && top->lastWords_) top->lastWords_();
    return true;
  }

  std::mutex mutex;
  EscapeOnSignal* top = nullptr;
  uint64_t made = 0;
};

EscapeOnSignal::EscapeOnSignal(std::function<void()> press, std::function<void()> lastWords)
    : press_(std::move(press)), lastWords_(std::move(lastWords)) {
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

SignalEscape::SignalEscape() {
  const sigset_t set = SignalsTakenAsEscape();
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
  thread_ = std::thread([this] { Run(); });
}

SignalEscape::~SignalEscape() {
  if (thread_.joinable()) {
    const char stop = 1;
    while (write(stop_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : {signals_, stop_[0], stop_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void SignalEscape::Run() {
  std::optional<EscapeAnswers::Ending> ending;
  EscapeAnswers& answers = EscapeAnswers::Get();
  for (;;) {
    int timeout = -1;
    if (ending) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(ending->deadline - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd ready[2] = {{signals_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    const int got = poll(ready, 2, timeout);
    if (got < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[1].revents != 0) return;
    if (got == 0) {
      if (answers.GraceIsOver(&*ending)) EndTheProcess(ending->signal, kSignalGrace);
      continue;
    }
    signalfd_siginfo info;
    if (read(signals_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    const int signal = static_cast<int>(info.ssi_signo);
    // Someone who asks twice does not want to wait for the saver's end.
    if (ending) EndTheProcess(signal, std::chrono::milliseconds(0));
    const uint64_t asked = answers.Press();
    // Nothing is shown that Escape would end: the settings are loading, the
    // display is starting, the settings are being written.
    if (asked == 0) EndTheProcess(signal, kSignalGrace);
    ending = EscapeAnswers::Ending{signal, asked, Clock::now() + kSignalGrace};
  }
}

}  // namespace quorvane
