#include "sdl/gl_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "sdl/beside_library.h"

extern char** environ;

namespace standin::sdl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kProbeName = "quorvane-gl-probe";

// --- The probe's starter ---
//
// The host starts its programs through one starter (host/common/process/
// child_process), which the platform cannot reach. This is the same starter
// cut to what the probe needs, under the same names and in the same steps:
// its output on a pipe, its input and its messages nowhere, its signals
// plain, a group of its own, a wait with a deadline, and what is left of the
// group killed before the probe is reaped. It is made with posix_spawn, not
// fork: the saver's process has the display's threads by now, and glibc's
// spawn runs the child without a copy of this process until its exec, whose
// errno it answers as the host's starter reads it from its report. Nothing
// follows this thread's end: it waits for the probe within the deadline.

// How often a child waited for with a deadline is looked at.
constexpr int kLookEveryMs = 5;

struct ChildSetup {
  std::string path;               // the program file, run as it is: PATH is not searched
  std::vector<std::string> argv;  // argv[0] its name
  // Its whole environment; this process's own where not given.
  std::optional<std::vector<std::string>> environment;
  // In a process group of its own, which Kill and the end of the child end
  // whole: nothing it starts outlives it.
  bool ownGroup = false;
};

// Why a child did not start: the step that failed and the errno it gave.
struct StartFailure {
  enum class Step {
    kDescriptors,  // no pipe to give it
    kExec,         // no process for it, or the program could not be run
  };
  Step step = Step::kExec;
  int code = 0;
};

class ChildProcess {
 public:
  // Null, with *failure, when the program does not run.
  static std::optional<ChildProcess> Start(const ChildSetup& setup, StartFailure* failure);

  // One still there is killed (with its group) and waited for; the pipe end
  // not taken is closed.
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // This process's end of the pipe made for the child's `descriptor`: its
  // output (1) only; -1 for the others or once taken.
  int TakePipe(int descriptor);

  // Waits for it to end; its status, as waitpid gives it. Once it has ended,
  // what is left of its group is killed before it is reaped: its zombie
  // holds the group's id until then, so the signal reaches nothing else. A
  // child this process cannot wait for (SIGCHLD ignored, or reaped
  // elsewhere) has ended with no status (-1) once it is gone.
  int Wait();
  // The same, waiting no longer than `within` (zero: only looks). Nothing
  // while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds within);

  // Sends `signal` to it, or to its whole group where it has one of its own;
  // nothing once it has been reaped.
  void Kill(int signal = SIGKILL);

 private:
  ChildProcess() = default;

  // Whether it has ended, waiting for that where `block`; it is reaped then.
  bool Ended(bool block);
  void CloseUntakenPipes();

  pid_t pid_ = -1;
  bool ownGroup_ = false;
  bool reaped_ = false;
  int status_ = 0;
  std::array<int, 3> pipes_ = {-1, -1, -1};
};

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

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
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    *failure = {StartFailure::Step::kDescriptors, errno};
    return std::nullopt;
  }
  child.pipes_[STDOUT_FILENO] = output[0];

  // The child's descriptors: what it says goes to the pipe, its input comes
  // from nowhere, and its messages go nowhere: what SDL or the driver say
  // while failing is the probe's answer, not a message for the saver's user.
  posix_spawn_file_actions_t descriptors;
  posix_spawn_file_actions_init(&descriptors);
  posix_spawn_file_actions_addopen(&descriptors, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&descriptors, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&descriptors, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // It starts as from a shell: no signal held back, ignored or caught,
  // whatever this process does with them (the calling thread holds the
  // ending signals for the host's own handling).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (setup.ownGroup) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);
  const int spawned =
      posix_spawn(&child.pid_, setup.path.c_str(), &descriptors, &attributes,
                  argvPointers.data(), setup.environment ? envPointers.data() : environ);
  posix_spawn_file_actions_destroy(&descriptors);
  posix_spawnattr_destroy(&attributes);
  close(output[1]);
  if (spawned != 0) {
    child.pid_ = -1;
    *failure = {StartFailure::Step::kExec, spawned};
    return std::nullopt;
  }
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
      status_ = -1;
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

// --- The probe ---

// The environment as it is, with SDL_VIDEODRIVER naming the driver this
// process opened, so that the probe asks the same display.
std::vector<std::string> ProbeEnvironment(const char* videoDriver) {
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (videoDriver != nullptr && std::strncmp(*entry, "SDL_VIDEODRIVER=", 16) == 0) continue;
    env.emplace_back(*entry);
  }
  if (videoDriver != nullptr) env.push_back(std::string("SDL_VIDEODRIVER=") + videoDriver);
  return env;
}

// How much of what the probe says is read: its first line is the answer.
constexpr size_t kSaidBytes = 4096;

}  // namespace

bool IsEmulatedRenderer(const std::string& renderer) {
  for (const char* emulated : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (renderer.find(emulated) != std::string::npos) return true;
  }
  return false;
}

GlKind ProbeGl(const char* videoDriver, std::chrono::milliseconds timeout, std::string* renderer) {
  const std::string path = PrivateProgram(kProbeName);
  if (path.empty() || access(path.c_str(), X_OK) != 0) return GlKind::kUnknown;
  // The probe is installed: whatever keeps it from naming a renderer (no
  // descriptors or processes left to start it with, an X error, a crash
  // in the driver, a limit on memory) would meet GL loaded in this process
  // too, where it ends the run. So from here on, no answer is no GL.
  ChildSetup setup;
  setup.path = path;
  setup.argv = {kProbeName};
  setup.environment = ProbeEnvironment(videoDriver);
  // In a process group of its own, whatever it starts can be ended with it.
  setup.ownGroup = true;
  StartFailure failure;
  std::optional<ChildProcess> probe = ChildProcess::Start(setup, &failure);
  if (!probe) return GlKind::kNone;
  const int output = probe->TakePipe(STDOUT_FILENO);

  // Its output is read until the probe itself ends, not until the output
  // closes: a probe may close it and go on, or leave it open in a child.
  std::string said;
  const Clock::time_point deadline = Clock::now() + timeout;
  bool reading = true;
  std::optional<int> status;
  while (!(status = probe->Wait(std::chrono::milliseconds(0)))) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    const int step = static_cast<int>(std::min<long long>(left.count(), kLookEveryMs));
    pollfd ready{output, POLLIN, 0};
    if (poll(&ready, reading ? 1 : 0, step) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      reading = false;
    } else if (said.size() < kSaidBytes) {
      said.append(buffer, static_cast<size_t>(got));
    }
  }
  // What it wrote before it ended is all in the pipe by now.
  while (status && reading && said.size() < kSaidBytes) {
    pollfd ready{output, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) break;
    char buffer[256];
    const ssize_t got = read(output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    said.append(buffer, static_cast<size_t>(got));
  }
  close(output);
  if (!status) {
    // Still going at the deadline: it and all it started are ended.
    probe->Kill();
    probe->Wait();
    return GlKind::kEmulated;
  }
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return GlKind::kNone;
  const size_t end = said.find('\n');
  if (end == std::string::npos || end == 0) return GlKind::kNone;
  *renderer = said.substr(0, end);
  return IsEmulatedRenderer(*renderer) ? GlKind::kEmulated : GlKind::kReal;
}

}  // namespace standin::sdl
