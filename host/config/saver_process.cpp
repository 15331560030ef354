#include "config/saver_process.h"

#include <standin/Threads.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/files/install_tree.h"
#include "common/process/report.h"

namespace quorvane {

namespace {

// What the run is started from, all made before the fork: the child of a
// threaded process may only make calls that are safe in a signal handler.
struct RunToStart {
  std::string program;
  std::string command = "run";
  std::vector<char*> argv;
  sigset_t noSignalsHeld;
  pid_t parent = -1;
  int report = -1;  // where the child writes why exec failed
};

// The child's side of the fork, until exec.
[[noreturn]] void BecomeTheRun(const RunToStart& run) {
  // The thread that forked waits for the run until it ends, and dies with the
  // preferences only: SIGKILL, a crash, exit alike.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Gone already before the line above, it can no longer send the signal.
  if (getppid() != run.parent) _exit(128 + SIGTERM);
  // The preferences hold the ending signals back for their watcher; a
  // program starts without any held.
  sigprocmask(SIG_SETMASK, &run.noSignalsHeld, nullptr);
  execv(run.program.c_str(), run.argv.data());
  const int failure = errno;
  while (write(run.report, &failure, sizeof failure) < 0 && errno == EINTR) {
  }
  _exit(127);
}

void WaitFor(pid_t child) {
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Forks and executes the run; its pid, or -1 with *failure the errno.
pid_t StartRun(RunToStart& run, int* failure) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    *failure = errno;
    return -1;
  }
  run.argv = {run.program.data(), run.command.data(), nullptr};
  sigemptyset(&run.noSignalsHeld);
  run.parent = getpid();
  run.report = report[1];
  const pid_t child = fork();
  if (child == 0) BecomeTheRun(run);
  const int forkFailure = errno;
  close(report[1]);
  // A successful exec closes the pipe without a word.
  int execFailure = 0;
  ssize_t got = 0;
  if (child > 0) {
    while ((got = read(report[0], &execFailure, sizeof execFailure)) < 0 && errno == EINTR) {
    }
  }
  close(report[0]);
  if (child < 0) {
    *failure = forkFailure;
    return -1;
  }
  if (got == static_cast<ssize_t>(sizeof execFailure)) {
    WaitFor(child);
    *failure = execFailure;
    return -1;
  }
  return child;
}

}  // namespace

bool SaverProcess::Start(std::string* error) {
  if (running_->load()) {
    *error = "the test run is still going; press Escape in it first";
    return false;
  }
  std::string reason;
  const std::string self = ProgramPath(&reason);
  if (self.empty()) {
    *error = "cannot find this program to test the saver with: " + reason;
    return false;
  }
  running_->store(true);
  std::promise<int> started;
  std::future<int> failure = started.get_future();
  // The run is forked from a thread that lives exactly as long as it, so
  // that the end of that thread is the end of the preferences process.
  std::thread waiting;
  try {
    waiting = std::thread([program = self, running = running_,
                           started = std::move(started)]() mutable {
      standin::NameCurrentThread("test run wait");
      RunToStart run;
      run.program = program;
      int failed = 0;
      const pid_t child = StartRun(run, &failed);
      if (child > 0) {
        started.set_value(0);
        WaitFor(child);
      }
      running->store(false);
      if (child <= 0) started.set_value(failed);
    });
  } catch (const std::system_error& refused) {
    // No thread to spare (RLIMIT_NPROC): the preferences stay, without a run.
    running_->store(false);
    *error = Because("cannot start the test run", refused.code().value());
    return false;
  }
  waiting.detach();
  const int failed = failure.get();
  if (failed != 0) {
    *error = Because("cannot start the test run", failed);
    return false;
  }
  return true;
}

}  // namespace quorvane
