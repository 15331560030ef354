#include "sdl/gl_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "sdl/beside_library.h"

extern char** environ;

namespace standin::sdl {

namespace {

constexpr const char* kProbeName = "quorvane-gl-probe";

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

// How often the probe is looked at for having ended while its output is
// quiet: a closed output does not mean the probe has gone.
constexpr int kLookEveryMs = 5;

// Whether the probe has ended, leaving it unreaped (a zombie still holds its
// pid, and so the id of its process group, for no one else to take).
bool Ended(pid_t pid, siginfo_t* how) {
  for (;;) {
    *how = {};
    if (waitid(P_PID, static_cast<id_t>(pid), how, WEXITED | WNOHANG | WNOWAIT) == 0)
      return how->si_pid == pid;
    if (errno != EINTR) return true;  // not ours to wait for: nothing left to wait for
  }
}

// Ends whatever is left in the probe's process group (anything it started,
// and the probe itself where it is still going), then reaps the probe.
void EndProbe(pid_t pid) {
  kill(-pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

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
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return GlKind::kNone;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // What SDL or the driver say while failing is the probe's answer, not a
  // message for the saver's user.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The calling thread holds the ending signals for the host's own
  // handling; the probe is to end on them as any program does. In a
  // process group of its own, whatever it starts can be ended with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> env = ProbeEnvironment(videoDriver);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = kProbeName;
  char* argv[] = {name.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return GlKind::kNone;
  }

  // Its output is read until the probe itself ends, not until the output
  // closes: a probe may close it and go on, or leave it open in a child.
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool reading = true;
  bool ended = false;
  siginfo_t how{};
  while (!(ended = Ended(pid, &how))) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const int step = static_cast<int>(std::min<long long>(left.count(), kLookEveryMs));
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, reading ? 1 : 0, step) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      reading = false;
    } else if (said.size() < 4096) {
      said.append(buffer, static_cast<size_t>(got));
    }
  }
  // What it wrote before it ended is all in the pipe by now.
  while (ended && reading && said.size() < 4096) {
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) break;
    char buffer[256];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    said.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  EndProbe(pid);
  if (!ended) return GlKind::kEmulated;
  if (how.si_code != CLD_EXITED || how.si_status != 0) return GlKind::kNone;
  const size_t end = said.find('\n');
  if (end == std::string::npos || end == 0) return GlKind::kNone;
  *renderer = said.substr(0, end);
  return IsEmulatedRenderer(*renderer) ? GlKind::kEmulated : GlKind::kReal;
}

}  // namespace standin::sdl
