#include "record/piped_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "common/process/report.h"
#include "record/cannot_start.h"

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

std::string HowItEnded(int status) {
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
  return "ended in an unknown way";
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
  ChildSetup setup;
  setup.path = path;
  setup.argv = argv;
  setup.standard = {Redirect::Pipe(), Redirect::Nowhere(), Redirect::Pipe()};
  setup.passed = {file3};
  // It dies with this process, even of SIGKILL: a stopped or hung one would
  // otherwise stay for ever, holding its scratch file.
  setup.deathSignal = SIGKILL;
  StartFailure failure;
  std::optional<ChildProcess> child = ChildProcess::Start(setup, &failure);
  if (!child) {
    switch (failure.step) {
      case StartFailure::Step::kDescriptors:
        *error = Because("cannot make a pipe to " + argv[0], failure.code);
        break;
      case StartFailure::Step::kFork:
        *error = Because("cannot start " + path, failure.code);
        break;
      case StartFailure::Step::kExec:
        *error = CannotStart(path, failure.code);
        break;
    }
    return nullptr;
  }
  const int input = child->TakePipe(STDIN_FILENO);
  const int messages = child->TakePipe(STDERR_FILENO);
  // Neither end here waits: writing goes on only when there is room, and
  // the messages are read while it waits for room.
  fcntl(input, F_SETFL, fcntl(input, F_GETFL) | O_NONBLOCK);
  fcntl(messages, F_SETFL, fcntl(messages, F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<PipedProgram>(
      new PipedProgram(std::move(*child), input, messages, argv[0]));
}

PipedProgram::PipedProgram(ChildProcess child, int input, int messages, std::string name)
    : child_(std::move(child)),
      input_(input),
      messages_(messages),
      said_(kKeptLines, kLineBytes),
      name_(std::move(name)) {}

PipedProgram::~PipedProgram() {
  // Killed before its input is closed, so that it never takes the end of
  // the pipe for the end of its input and goes on to finish a file.
  child_.Kill(SIGKILL);
  child_.Wait();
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

bool PipedProgram::Ended() { return child_.Wait(std::chrono::milliseconds(0)).has_value(); }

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
  const int status = child_.Wait();
  ProgramEnd end;
  end.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!end.succeeded) end.how = HowItEnded(status);
  end.said = said_.Text();
  return end;
}

}  // namespace quorvane
