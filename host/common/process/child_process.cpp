#include "common/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

extern char** environ;

namespace quorvane {

namespace {

using Clock = std::chrono::steady_clock;

// How often a child waited for with a deadline is looked at.
constexpr int kLookEveryMs = 5;

// One start at a time: a child forked by another thread between this one's
// pipes being made and its fork would hold copies of them until its own
// exec, and with them this child's input open or its report unanswered.
std::mutex gStarting;

// What the child needs, all made before the fork: between fork and exec the
// child of a process with threads may only make calls that are safe in a
// signal handler, so nothing in it allocates.
struct InChild {
  const char* path;
  char* const* argv;
  char* const* envp;
  int* descriptors;  // its 0, 1, 2, 3, ... as they are here; -1 for one inherited
  int count;
  int deathSignal;
  bool ownGroup;
  pid_t parent;
  int report;  // where it writes the errno of the step that failed
};

[[noreturn]] void Fail(int report) {
  const int code = errno;
  while (write(report, &code, sizeof code) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// The child's side of the fork, until exec.
[[noreturn]] void BecomeTheProgram(InChild child) {
  // Every signal is still held back, as the fork left them, so none of this
  // process's handlers runs here (they remove this program's files) before
  // the plain ones are in place.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &plain, nullptr);
  if (prctl(PR_SET_PDEATHSIG, child.deathSignal) != 0) Fail(child.report);
  // A parent gone before the line above can no longer send the signal.
  if (getppid() != child.parent) _exit(128 + child.deathSignal);
  if (child.ownGroup && setpgid(0, 0) != 0) Fail(child.report);
  // Each out of the way of the numbers they go to, then into place.
  if (child.report < child.count) {
    child.report = fcntl(child.report, F_DUPFD_CLOEXEC, child.count);
    if (child.report < 0) _exit(127);
  }
  for (int i = 0; i < child.count; ++i) {
    int& fd = child.descriptors[i];
    if (fd >= 0 && fd < child.count) {
      fd = fcntl(fd, F_DUPFD_CLOEXEC, child.count);
      if (fd < 0) Fail(child.report);
    }
  }
  for (int target = 0; target < child.count; ++target) {
    const int fd = child.descriptors[target];
    if (fd >= 0 && dup2(fd, target) < 0) Fail(child.report);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(child.path, child.argv, child.envp);
  Fail(child.report);
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

void CloseAll(const std::vector<int>& fds) {
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
}

}  // namespace

std::optional<ChildProcess> ChildProcess::Start(const ChildSetup& setup, StartFailure* failure) {
  ChildProcess child;
  child.ownGroup_ = setup.ownGroup;
  std::vector<std::string> argv = setup.argv;
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<std::string> environment;
  std::vector<char*> envPointers;
  if (setup.environment) {
    environment = *setup.environment;
    envPointers = Pointers(environment);
  }
  // The child's descriptors, and which of them are this process's to close
  // once it has them.
  std::vector<int> theirs(setup.standard.size() + setup.passed.size(), -1);
  std::vector<int> ourCopies;
  int report[2] = {-1, -1};
  const auto failed = [&](StartFailure::Step step) {
    *failure = {step, errno};
    CloseAll(ourCopies);
    CloseAll({report[0], report[1]});
    return std::nullopt;
  };

  std::unique_lock<std::mutex> one(gStarting);
  for (size_t i = 0; i < setup.standard.size(); ++i) {
    const Redirect& redirect = setup.standard[i];
    switch (redirect.to) {
      case Redirect::To::kInherited:
        break;
      case Redirect::To::kNowhere:
        theirs[i] = open("/dev/null", (i == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
        if (theirs[i] < 0) return failed(StartFailure::Step::kDescriptors);
        ourCopies.push_back(theirs[i]);
        break;
      case Redirect::To::kPipe: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return failed(StartFailure::Step::kDescriptors);
        const bool read = i == STDIN_FILENO;
        theirs[i] = ends[read ? 0 : 1];
        child.pipes_[i] = ends[read ? 1 : 0];
        ourCopies.push_back(theirs[i]);
        break;
      }
      case Redirect::To::kDescriptor:
        if (redirect.fd < 0) {
          errno = EBADF;
          return failed(StartFailure::Step::kDescriptors);
        }
        theirs[i] = redirect.fd;
        break;
    }
  }
  for (size_t i = 0; i < setup.passed.size(); ++i) {
    if (setup.passed[i] < 0) {
      errno = EBADF;
      return failed(StartFailure::Step::kDescriptors);
    }
    theirs[setup.standard.size() + i] = setup.passed[i];
  }
  // A successful exec closes it without a word.
  if (pipe2(report, O_CLOEXEC) != 0) return failed(StartFailure::Step::kDescriptors);

  const InChild inChild{setup.path.c_str(),
                        argvPointers.data(),
                        setup.environment ? envPointers.data() : environ,
                        theirs.data(),
                        static_cast<int>(theirs.size()),
                        setup.deathSignal,
                        setup.ownGroup,
                        getpid(),
                        report[1]};
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  child.pid_ = fork();
  if (child.pid_ == 0) BecomeTheProgram(inChild);
  const int forkFailure = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  CloseAll(ourCopies);
  ourCopies.clear();
  close(report[1]);
  report[1] = -1;
  one.unlock();
  if (child.pid_ < 0) {
    errno = forkFailure;
    return failed(StartFailure::Step::kFork);
  }

  int code = 0;
  ssize_t got;
  while ((got = read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof code)) {
    child.Wait();
    errno = code;
    return failed(StartFailure::Step::kExec);
  }
  close(report[0]);
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      ownGroup_(other.ownGroup_),
      reaped_(other.reaped_),
      status_(other.status_),
      pipes_(std::exchange(other.pipes_, {-1, -1, -1})) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) {
    Kill(SIGKILL);
    Wait();
  }
  CloseUntakenPipes();
}

void ChildProcess::CloseUntakenPipes() {
  for (int& fd : pipes_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int ChildProcess::TakePipe(int descriptor) {
  if (descriptor < 0 || descriptor >= static_cast<int>(pipes_.size())) return -1;
  return std::exchange(pipes_[descriptor], -1);
}

bool ChildProcess::Ended(bool block) {
  if (reaped_ || pid_ <= 0) return true;
  siginfo_t how{};
  for (;;) {
    how = {};
    const int flags = WEXITED | WNOWAIT | (block ? 0 : WNOHANG);
    if (waitid(P_PID, static_cast<id_t>(pid_), &how, flags) == 0) break;
    if (errno != EINTR) {
      // Not this process's to wait for (another reaped it): nothing is left
      // of it, but maybe of its group.
      if (ownGroup_) kill(-pid_, SIGKILL);
      reaped_ = true;
      return true;
    }
  }
  if (how.si_pid != pid_) return false;
  if (ownGroup_) kill(-pid_, SIGKILL);
  while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  return true;
}

int ChildProcess::Wait() {
  Ended(true);
  return status_;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds within) {
  const Clock::time_point deadline = Clock::now() + within;
  while (!Ended(false)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    // A signal that cuts this short only makes it look again sooner.
    poll(nullptr, 0, static_cast<int>(std::min<long long>(left.count(), kLookEveryMs)));
  }
  return status_;
}

void ChildProcess::Kill(int signal) {
  if (pid_ <= 0 || reaped_) return;
  kill(ownGroup_ ? -pid_ : pid_, signal);
}

}  // namespace quorvane
