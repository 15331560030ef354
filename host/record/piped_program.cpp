#include "record/piped_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "common/process/report.h"
#include "record/cannot_start.h"

extern char** environ;

namespace quorvane {

namespace {

// Enough of a program's last words to tell what went wrong, and little
// enough to read in a message.
constexpr size_t kKeptLines = 20;
constexpr size_t kLineBytes = 1000;
constexpr size_t kReadBytes = 16 * 1024;
// How often a program whose messages are still open after its input ended
// is looked at: a helper of its own may hold them open after it has ended.
constexpr int kEndCheckMilliseconds = 100;

// What the child needs, all made before the fork: between fork and exec a
// child of a process with threads may only make plain system calls.
struct ChildSetup {
  const char* path;
  char* const* argv;
  std::array<int, 4> descriptors;  // its 0, 1, 2 and 3 as they are here
  int report;                      // where the exec's failure is told
  pid_t parent;
};

[[noreturn]] void Fail(int report) {
  const int code = errno;
  ssize_t ignored = write(report, &code, sizeof code);
  (void)ignored;
  _exit(127);
}

[[noreturn]] void BecomeProgram(ChildSetup setup) {
  // It starts as from a shell: no signal held back or ignored, nor caught by
  // this program's handlers (they remove this program's files), whatever
  // this process does with them (a recording ignores SIGPIPE).
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &plain, nullptr);
  // It dies with this process, even of SIGKILL: a stopped or hung one would
  // otherwise stay for ever, holding its scratch file. A parent already
  // gone before this took hold is seen as a new parent.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) Fail(setup.report);
  if (getppid() != setup.parent) _exit(127);
  // Each out of the way of the numbers they go to, then into place.
  for (int& fd : setup.descriptors) {
    if (fd < static_cast<int>(setup.descriptors.size())) fd = fcntl(fd, F_DUPFD_CLOEXEC, 4);
    if (fd < 0) Fail(setup.report);
  }
  for (int target = 0; target < static_cast<int>(setup.descriptors.size()); ++target) {
    if (dup2(setup.descriptors[target], target) < 0) Fail(setup.report);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(setup.path, setup.argv, environ);
  Fail(setup.report);
}

std::string HowItEnded(int status) {
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
  return "ended in an unknown way";
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

void CloseAll(std::initializer_list<int> fds) {
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
}

}  // namespace

std::unique_ptr<PipedProgram> PipedProgram::Start(const std::string& path,
                                                  const std::vector<std::string>& argv, int file3,
                                                  std::string* error) {
  int input[2] = {-1, -1}, messages[2] = {-1, -1}, report[2] = {-1, -1};
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0 || pipe2(input, O_CLOEXEC) != 0 || pipe2(messages, O_CLOEXEC) != 0 ||
      pipe2(report, O_CLOEXEC) != 0) {
    *error = Because("cannot make a pipe to " + argv[0], errno);
    CloseAll({nowhere, input[0], input[1], messages[0], messages[1], report[0], report[1]});
    return nullptr;
  }
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  const ChildSetup setup{path.c_str(), words.data(), {input[0], nowhere, messages[1], file3},
                         report[1], getpid()};

  // No signal handler of this process may run in the child before it has
  // put the default ones in place.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  const pid_t pid = fork();
  if (pid == 0) BecomeProgram(setup);
  const int forkError = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  CloseAll({nowhere, input[0], messages[1], report[1]});
  if (pid < 0) {
    *error = Because("cannot start " + path, forkError);
    CloseAll({input[1], messages[0], report[0]});
    return nullptr;
  }
  // The report's end here reads nothing once the exec has closed it.
  int code = 0;
  ssize_t got;
  while ((got = read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof code)) {
    WaitFor(pid);
    *error = CannotStart(path, code);
    CloseAll({input[1], messages[0]});
    return nullptr;
  }
  // Neither end here waits: writing goes on only when there is room, and
  // the messages are read while it waits for room.
  fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
  fcntl(messages[0], F_SETFL, fcntl(messages[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<PipedProgram>(new PipedProgram(pid, input[1], messages[0], argv[0]));
}

PipedProgram::PipedProgram(pid_t pid, int input, int messages, std::string name)
    : pid_(pid),
      input_(input),
      messages_(messages),
      said_(kKeptLines, kLineBytes),
      name_(std::move(name)) {}

PipedProgram::~PipedProgram() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    WaitFor(pid_);
  }
  CloseAll({input_, messages_});
}

void PipedProgram::ReadMessages() {
  char piece[kReadBytes];
  while (messages_ >= 0) {
    const ssize_t got = read(messages_, piece, sizeof piece);
    if (got > 0) {
      said_.Take(piece, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    close(messages_);  // the end of them, or they cannot be read
    messages_ = -1;
  }
}

bool PipedProgram::Ended() {
  if (!reaped_) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got == pid_) {
      reaped_ = true;
      status_ = status;
    }
  }
  return reaped_;
}

bool PipedProgram::Write(const void* data, size_t size) {
  if (!error_.empty()) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    pollfd ready[2] = {{input_, POLLOUT, 0}, {messages_, POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      error_ = Because("cannot wait for " + name_, errno);
      return false;
    }
    if (ready[1].revents != 0) ReadMessages();
    if (ready[0].revents == 0) continue;
    const ssize_t wrote = write(input_, bytes, size);
    if (wrote < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      error_ = Because("cannot write to " + name_, errno);
      return false;
    }
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

ProgramEnd PipedProgram::Finish() {
  close(input_);
  input_ = -1;
  while (messages_ >= 0) {
    pollfd ready{messages_, POLLIN, 0};
    const int got = poll(&ready, 1, kEndCheckMilliseconds);
    if (got > 0) {
      ReadMessages();
    } else if (got == 0 && Ended()) {
      ReadMessages();
      break;
    } else if (got < 0 && errno != EINTR) {
      break;
    }
  }
  if (!reaped_) {
    status_ = WaitFor(pid_);
    reaped_ = true;
  }
  ProgramEnd end;
  end.succeeded = WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  if (!end.succeeded) end.how = HowItEnded(status_);
  end.said = said_.Text();
  return end;
}

}  // namespace quorvane
