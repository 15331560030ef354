// A desktop of the tests' own: an Xvfb server on a free display, the X tools
// that type into it and look at it, and processes started on it. Shared by
// the platform and host suites that run on the SDL display.
#ifndef QUORVANE_TESTS_SUPPORT_DESKTOP_SESSION_H
#define QUORVANE_TESTS_SUPPORT_DESKTOP_SESSION_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/spawn_arguments.h"

// Skips the test where the X server is not installed, and fails it where it
// is there but did not start: for a fixture's SetUp or the start of a test.
#define QUORVANE_NEED_X_SERVER(server)                            \
  do {                                                            \
    if (!(server).Running()) {                                    \
      if ((server).Missing()) GTEST_SKIP() << (server).Problem(); \
      FAIL() << (server).Problem();                               \
    }                                                             \
  } while (false)

namespace desktop_test {

using Clock = std::chrono::steady_clock;

// The program of that name on PATH, "" when there is none.
inline std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// A program started in the background, its standard output and error going
// to the files given ("" for /dev/null), the descriptors made without
// close-on-exec inherited, as the user given where one is (see
// ChildOptions for what it gets when the test process ends first). Killed
// if it is still running when the object goes.
class Process {
 public:
  Process(std::vector<std::string> argv, const std::map<std::string, std::string>& env,
          const std::string& outPath = "", const std::string& errPath = "",
          const UserIds* user = nullptr, int endSignal = SIGKILL) {
    ChildOptions options;
    options.outPath = outPath;
    options.errPath = errPath;
    options.user = user;
    options.endSignal = endSignal;
    pid_ = StartChild(argv, env, options, &problem_);
  }
  ~Process() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      Wait(std::chrono::seconds(10));
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Why it did not start.
  const std::string& Problem() const { return problem_; }

  // The exit status, -(signal) when it was killed by one, or -1000 when it
  // is still running at the deadline.
  int Wait(Clock::duration limit) {
    if (done_) return status_;
    const auto deadline = Clock::now() + limit;
    for (;;) {
      int raw = 0;
      const pid_t got = waitpid(pid_, &raw, WNOHANG);
      if (got == pid_) {
        done_ = true;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? -WTERMSIG(raw) : -1;
        return status_;
      }
      if (got < 0) return -1;
      if (Clock::now() > deadline) return kStillRunning;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void Signal(int number) {
    if (pid_ > 0 && !done_) kill(pid_, number);
  }

  static constexpr int kStillRunning = -1000;

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  int status_ = -1;
  std::string problem_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh name for each call, from any of a test's threads.
inline std::string ScratchFile(const std::string& stem) {
  static std::atomic<int> counter{0};
  return (std::filesystem::temp_directory_path() /
          (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter)))
      .string();
}

struct ToolResult {
  int status = -1;
  std::string out;
};

// The Debian package of an X tool the tests run.
inline std::string PackageOf(const std::string& tool) {
  if (tool == "import") return "imagemagick";
  if (tool == "xwininfo" || tool == "xkill") return "x11-utils";
  return tool;
}

// Runs an X tool on the display and waits for it (at most 30 s). Where the
// tool is missing the test is marked skipped, saying which: what it
// answers (nothing) must not let a test pass that looked at nothing.
inline ToolResult RunTool(const std::string& display, std::vector<std::string> argv) {
  ToolResult result;
  const std::string tool = FindTool(argv[0]);
  if (tool.empty()) {
    // Once a test, however often it asks.
    static std::atomic<const testing::TestInfo*> told{nullptr};
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (told.exchange(test) != test) {
      [&] { GTEST_SKIP() << argv[0] << " is not installed (Debian's " << PackageOf(argv[0]) << ")"; }();
    }
    return result;
  }
  argv[0] = tool;
  const std::string outPath = ScratchFile("quorvane-tool");
  {
    Process process(argv, {{"DISPLAY", display}}, outPath);
    result.status = process.Wait(std::chrono::seconds(30));
  }
  result.out = ReadFile(outPath);
  std::remove(outPath.c_str());
  return result;
}

// An X server on a display it picks itself (-displayfd), stopped when the
// object goes. It stays up between clients, as a desktop does: by default
// the server starts itself afresh each time its last client goes, and turns
// away whoever connects meanwhile, such as the next program a test starts
// on it.
class XServer {
 public:
  // `tool` with `args`, from Debian's `package`; `display` is the one a
  // nested server opens its windows on (never the desktop of whoever runs
  // the tests).
  XServer(const std::string& tool, const std::string& package, std::vector<std::string> args,
          const std::string& display = "") {
    const std::string program = FindTool(tool);
    if (program.empty()) {
      missing_ = true;
      problem_ = tool + " is not installed (Debian's " + package + ")";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      problem_ = "no pipe for " + tool;
      return;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    args.insert(args.begin(), {program, "-displayfd", std::to_string(fds[1])});
    args.insert(args.end(), {"-nolisten", "tcp", "-noreset"});
    // Ended with SIGTERM if the test process goes first, on which the
    // server removes its socket and lock file from /tmp.
    server_ = std::make_unique<Process>(
        args, std::map<std::string, std::string>{{"DISPLAY", display}}, "", "", nullptr, SIGTERM);
    close(fds[1]);
    display_ = ReadDisplayNumber(fds[0]);
    close(fds[0]);
    if (display_.empty()) problem_ = tool + " did not start";
  }
  virtual ~XServer() {
    if (server_) {
      server_->Signal(SIGTERM);
      if (server_->Wait(std::chrono::seconds(10)) == Process::kStillRunning)
        server_->Signal(SIGKILL);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return !display_.empty(); }
  // The server's program is not there: a test skips rather than fails.
  bool Missing() const { return missing_; }
  const std::string& Display() const { return display_; }
  const std::string& Problem() const { return problem_; }

 private:
  static std::string ReadDisplayNumber(int fd) {
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fd, &c, 1) != 1) return "";
      if (c == '\n') return number.empty() ? "" : ":" + number;
      number.push_back(c);
    }
    return "";
  }

  std::unique_ptr<Process> server_;
  std::string display_;
  std::string problem_;
  bool missing_ = false;
};

// Xvfb with one screen of that size ("1024x768"), or one screen of each
// size, screen 0 first (":N.1" names screen 1).
class Xvfb : public XServer {
 public:
  explicit Xvfb(const std::string& size = "1024x768") : Xvfb(std::vector<std::string>{size}) {}
  explicit Xvfb(const std::vector<std::string>& screens)
      : XServer("Xvfb", "xvfb", ScreenArguments(screens)) {}

 private:
  static std::vector<std::string> ScreenArguments(const std::vector<std::string>& screens) {
    std::vector<std::string> args;
    for (size_t i = 0; i < screens.size(); ++i) {
      args.insert(args.end(), {"-screen", std::to_string(i), screens[i] + "x24"});
    }
    return args;
  }
};

// One X screen of several monitors side by side, the first at the left, as
// Xinerama joins them: Xephyr, a window of it for each head ("1024x768"), on
// an Xvfb of its own.
class XvfbHost {
 protected:
  Xvfb host_{"4096x1200"};
};
class XineramaHeads : private XvfbHost, public XServer {
 public:
  explicit XineramaHeads(const std::vector<std::string>& heads)
      : XServer("Xephyr", "xserver-xephyr", HeadArguments(heads), host_.Display()) {}

 private:
  static std::vector<std::string> HeadArguments(const std::vector<std::string>& heads) {
    std::vector<std::string> args{"+xinerama"};
    for (const std::string& head : heads) args.insert(args.end(), {"-screen", head});
    return args;
  }
};

// A Wayland desktop without a GPU, as a virtual machine's runs: weston with
// its pixman renderer, its output a window filling an Xvfb of the same size
// (the Xvfb, not the compositor, is what screenshots and typed keys go
// through). Its socket is in a runtime folder of its own. Stopped when the
// object goes.
class WestonSession {
 public:
  explicit WestonSession(const std::string& size = "1024x768") : xvfb_(size) {
    const std::string weston = FindTool("weston");
    if (weston.empty()) {
      missing_ = true;
      problem_ = "weston is not installed (Debian's weston)";
      return;
    }
    if (!xvfb_.Running()) {
      missing_ = xvfb_.Missing();
      problem_ = xvfb_.Problem();
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-wl-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      problem_ = "no runtime folder for weston";
      return;
    }
    runtime_ = pattern;  // mkdtemp makes it 0700, as Wayland wants it
    const size_t x = size.find('x');
    weston_ = std::make_unique<Process>(
        std::vector<std::string>{weston, "--backend=x11-backend.so", "--use-pixman",
                                 "--idle-time=0", "--width=" + size.substr(0, x),
                                 "--height=" + size.substr(x + 1), "--socket=" + kSocket},
        std::map<std::string, std::string>{{"DISPLAY", xvfb_.Display()},
                                           {"XDG_RUNTIME_DIR", runtime_},
                                           {"WAYLAND_DISPLAY", ""}},
        "", "", nullptr, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    const std::string socket = runtime_ + "/" + kSocket;
    while (access(socket.c_str(), F_OK) != 0 && Clock::now() < deadline &&
           weston_->Wait(std::chrono::milliseconds(0)) == Process::kStillRunning) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (access(socket.c_str(), F_OK) != 0) {
      problem_ = "weston did not start";
      return;
    }
    running_ = true;
  }
  ~WestonSession() {
    if (weston_) {
      weston_->Signal(SIGTERM);
      if (weston_->Wait(std::chrono::seconds(10)) == Process::kStillRunning)
        weston_->Signal(SIGKILL);
      weston_.reset();
    }
    if (!runtime_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(runtime_, ignored);
    }
  }
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  bool Running() const { return running_; }
  bool Missing() const { return missing_; }
  const std::string& Problem() const { return problem_; }
  // The X display that shows the compositor's output.
  const std::string& Display() const { return xvfb_.Display(); }
  // Ends the compositor at once, as a crash does, its clients left behind.
  void Kill() {
    if (weston_) weston_->Signal(SIGKILL);
  }
  // What a client is given to reach the compositor, and nothing of X.
  std::map<std::string, std::string> ClientEnv() const {
    return {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", kSocket}, {"XDG_RUNTIME_DIR", runtime_}};
  }

 private:
  static inline const std::string kSocket = "quorvane-test";

  Xvfb xvfb_;
  std::string runtime_;
  std::unique_ptr<Process> weston_;
  std::string problem_;
  bool running_ = false;
  bool missing_ = false;
};

// What the whole screen shows, as ImageMagick's import sees it.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
  }
  size_t Colours() const {
    std::set<uint32_t> seen;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) seen.insert(At(x, y));
    return seen.size();
  }
  bool AllOf(uint32_t colour) const {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != colour) return false;
    return true;
  }
};

// False when import is missing or its picture cannot be read.
inline bool TakeScreenshot(const std::string& display, Screenshot* shot) {
  const std::string path = ScratchFile("quorvane-shot") + ".ppm";
  const ToolResult taken = RunTool(display, {"import", "-window", "root", "-depth", "8", path});
  const std::string data = ReadFile(path);
  std::remove(path.c_str());
  if (taken.status != 0) return false;
  // Binary PPM: "P6", width, height, maximum, one blank, then the pixels.
  std::istringstream header(data);
  std::string magic;
  int maximum = 0;
  header >> magic >> shot->width >> shot->height >> maximum;
  if (magic != "P6" || maximum != 255 || shot->width <= 0 || shot->height <= 0) return false;
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  const size_t bytes = static_cast<size_t>(shot->width) * shot->height * 3;
  if (data.size() < start + bytes) return false;
  shot->rgb.assign(data.begin() + start, data.begin() + start + bytes);
  return true;
}

// The number after `field` ("Width: ", "Absolute upper-left X:  ") in what
// xwininfo printed; -1 where it printed none.
inline int WindowInfoNumber(const std::string& info, const std::string& field) {
  const size_t at = info.find(field);
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + field.size());
}

// The size of the root window of the display's default screen, as
// "1024x768"; "" when it cannot be asked.
inline std::string RootSize(const std::string& display) {
  const ToolResult root = RunTool(display, {"xwininfo", "-root"});
  const int width = WindowInfoNumber(root.out, "Width: ");
  const int height = WindowInfoNumber(root.out, "Height: ");
  if (root.status != 0 || width < 0 || height < 0) return "";
  return std::to_string(width) + "x" + std::to_string(height);
}

// The top-level windows of that exact name that are on screen now. The X
// tools' own name search misses names stored as UTF-8, as SDL stores them.
inline std::vector<std::string> VisibleWindows(const std::string& display,
                                               const std::string& name) {
  std::vector<std::string> visible;
  const ToolResult tree = RunTool(display, {"xwininfo", "-root", "-children"});
  std::istringstream lines(tree.out);
  const std::string quoted = " \"" + name + "\"";
  for (std::string line; std::getline(lines, line);) {
    const size_t id = line.find("0x");
    if (id == std::string::npos || line.find(quoted, id) == std::string::npos) continue;
    const std::string window = line.substr(id, line.find(' ', id) - id);
    const ToolResult state = RunTool(display, {"xwininfo", "-id", window});
    if (state.out.find("Map State: IsViewable") != std::string::npos) visible.push_back(window);
  }
  return visible;
}

// The visible top-level window of that exact name, "" when none appears
// within the limit.
inline std::string WaitForWindow(const std::string& display, const std::string& name,
                                 Clock::duration limit = std::chrono::seconds(20)) {
  const auto deadline = Clock::now() + limit;
  do {
    const std::vector<std::string> found = VisibleWindows(display, name);
    if (!found.empty()) return found.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < deadline);
  return "";
}

// The first child of a window, as xwininfo lists it: where a toolkit draws
// inside its shell (xlogo's logo). "" when it has none.
inline std::string FirstChildOf(const std::string& display, const std::string& window) {
  const ToolResult tree = RunTool(display, {"xwininfo", "-id", window, "-children"});
  const size_t child = tree.out.find("\n     0x");
  if (child == std::string::npos) return "";
  return tree.out.substr(child + 6, tree.out.find(' ', child + 6) - child - 6);
}

// Holds a key down as long as a person's quick press does, then lets go.
inline void PressKey(const std::string& display, const std::string& key) {
  RunTool(display, {"xdotool", "keydown", key});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  RunTool(display, {"xdotool", "keyup", key});
}

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_DESKTOP_SESSION_H
