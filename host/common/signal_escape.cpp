#include "common/signal_escape.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/escape_key.h"
#include "common/report.h"

namespace quorvane {

namespace {

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void HoldEndingSignals() {
  const sigset_t set = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalEscape::SignalEscape() {
  const sigset_t set = EndingSignals();
  if (pipe2(stop_, O_CLOEXEC) != 0) {
    Say(std::string("cannot watch for SIGTERM and SIGINT: ") + std::strerror(errno));
    return;
  }
  signals_ = signalfd(-1, &set, SFD_CLOEXEC);
  if (signals_ < 0) {
    Say(std::string("cannot watch for SIGTERM and SIGINT: ") + std::strerror(errno));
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
  bool ending = false;
  for (;;) {
    pollfd ready[2] = {{signals_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[1].revents != 0) return;
    signalfd_siginfo info;
    if (read(signals_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    if (ending) {
      // Someone who asks twice does not want to wait for the saver's end.
      std::fflush(stdout);
      std::fflush(stderr);
      _exit(128 + static_cast<int>(info.ssi_signo));
    }
    ending = true;
    // Pressed at once and never let go: the effect polls the key once a
    // frame, and a key released before that would be missed. With no
    // full-screen window yet, the press waits for the one to come.
    PressEscapeAtRetrace(0);
  }
}

}  // namespace quorvane
