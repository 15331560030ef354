#include "record/piped_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files/output_file.h"
#include "common/process/report.h"
#include "record/cannot_start.h"

extern char** environ;

namespace quorvane {

namespace {

// Enough of a program's messages to tell what went wrong.
constexpr size_t kMessageBytes = 16 * 1024;
constexpr int kFile3 = 3;


// Owns what posix_spawn is given, so that every way out frees it.
struct SpawnSetup {
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

// The program starts as from a shell: no signal held back or ignored,
// whatever this process does with them (a recording ignores SIGPIPE).
void PlainSignals(posix_spawnattr_t* attributes) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(attributes, &none);
  posix_spawnattr_setsigdefault(attributes, &all);
  posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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

}  // namespace

std::unique_ptr<PipedProgram> PipedProgram::Start(const std::string& path,
                                                  const std::vector<std::string>& argv, int file3,
                                                  std::string* error) {
  std::unique_ptr<ScratchFile> messages = ScratchFile::Make(error);
  if (!messages) return nullptr;
  int input[2];
  if (pipe2(input, O_CLOEXEC) != 0) {
    *error = Because("cannot make a pipe to " + argv[0], errno);
    return nullptr;
  }
  // A descriptor already numbered 3 would be "moved" onto itself, which
  // leaves it closed on exec; a copy of it is moved instead.
  const int given3 = file3 == kFile3 ? fcntl(file3, F_DUPFD_CLOEXEC, kFile3 + 1) : file3;

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, messages->Descriptor(), STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, given3, kFile3);
  PlainSignals(&setup.attributes);

  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  pid_t pid = -1;
  const int code = given3 < 0 ? errno
                              : posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes,
                                            words.data(), environ);
  close(input[0]);
  if (given3 != file3 && given3 >= 0) close(given3);
  if (code != 0) {
    close(input[1]);
    *error = CannotStart(path, code);
    return nullptr;
  }
  return std::unique_ptr<PipedProgram>(
      new PipedProgram(pid, input[1], std::move(messages), argv[0]));
}

PipedProgram::PipedProgram(pid_t pid, int input, std::unique_ptr<ScratchFile> messages,
                           std::string name)
    : pid_(pid), input_(input), messages_(std::move(messages)), name_(std::move(name)) {}

PipedProgram::~PipedProgram() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    WaitFor(pid_);
  }
}

bool PipedProgram::Write(const void* data, size_t size) {
  if (!error_.empty()) return false;
  if (const int failure = WriteAll(input_, data, size)) {
    error_ = Because("cannot write to " + name_, failure);
    return false;
  }
  return true;
}

ProgramEnd PipedProgram::Finish() {
  close(input_);
  input_ = -1;
  const int status = WaitFor(pid_);
  pid_ = -1;
  ProgramEnd end;
  end.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!end.succeeded) end.how = HowItEnded(status);
  end.said = messages_->Text(kMessageBytes);
  return end;
}

}  // namespace quorvane
