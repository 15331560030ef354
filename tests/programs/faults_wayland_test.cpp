// Trouble with the Wayland compositor, as a desktop makes it: a socket that
// accepts and never answers, one that closes at once, one that answers with
// what is not Wayland, and a real compositor (weston) killed during a run.
// Each ends the start or the run in one line of the program's own naming
// the display and status 1; never a hang, a spin or SDL's crash.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

using program_test::kHungAfter;
using program_test::kProgram;

// A Unix socket in a runtime folder of the test's own that takes every
// connection and then does one thing with it.
class FakeCompositor {
 public:
  enum class Way { kSilent, kCloses, kJunk };

  explicit FakeCompositor(Way way) : way_(way) {
    path_ = runtime_ / kName;
    listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.copy(address.sun_path, sizeof address.sun_path - 1);
    if (listening_ < 0 || bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening_, 8) != 0)
      return;
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeCompositor() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) close(fd);
    if (listening_ >= 0) close(listening_);
  }
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;

  bool Listening() const { return thread_.joinable(); }
  const std::string& Runtime() const { return runtime_.path(); }
  const std::string& Path() const { return path_; }
  static constexpr const char* kName = "wayland-fake";

 private:
  void Serve() {
    while (!stop_) {
      pollfd ready{listening_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      const int fd = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      if (way_ == Way::kCloses) {
        close(fd);
        continue;
      }
      if (way_ == Way::kJunk) {
        // A message from the display object with an event it does not have.
        const unsigned char junk[] = {1, 0, 0, 0, 7, 0, 8, 0};
        for (int i = 0; i < 4; ++i) (void)!write(fd, junk, sizeof junk);
      }
      held_.push_back(fd);
    }
  }

  const Way way_;
  TempFolder runtime_;  // 0700, as libwayland wants it
  std::string path_;
  int listening_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> held_;
};

class WaylandFaultsTest : public program_test::ProgramTest {
 protected:
  // The settings file and the shipped images already in place, so that
  // what a run writes to standard error is the run's own news alone.
  void PrepareSettings() {
    const ProgramResult first = RunProgram(kProgram, {"--offscreen", "--frames", "1"}, Env());
    ASSERT_EQ(first.status, 0) << first.err;
  }
};

// The start asks the compositor before SDL does: each socket's way is told
// in one line with the display's name, as WAYLAND_DISPLAY gives it (a name
// in XDG_RUNTIME_DIR or an absolute path, as libwayland takes either), for
// the saver's run and the preferences window alike.
TEST_F(WaylandFaultsTest, ACompositorThatDoesNotAnswerGetsOneLineAndStatusOne) {
  ASSERT_NO_FATAL_FAILURE(PrepareSettings());
  using Way = FakeCompositor::Way;
  const struct {
    const char* name;
    Way way;
    bool byPath;
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {"silent", Way::kSilent, false, {}, "does not answer"},
      {"silent, by its path", Way::kSilent, true, {"--window"}, "does not answer"},
      {"silent, the preferences", Way::kSilent, false, {"config"}, "does not answer"},
      {"closes at once", Way::kCloses, false, {}, "closed the connection"},
      {"junk", Way::kJunk, false, {}, "answers with what is not Wayland"},
      {"junk, by its path", Way::kJunk, true, {"--window"}, "answers with what is not Wayland"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCompositor fake(c.way);
    ASSERT_TRUE(fake.Listening());
    const std::string display = c.byPath ? fake.Path() : FakeCompositor::kName;
    ASSERT_NO_FATAL_FAILURE(
        Start(c.args, {{"WAYLAND_DISPLAY", display}, {"XDG_RUNTIME_DIR", fake.Runtime()}}));
    EXPECT_EQ(program_->Wait(kHungAfter), 1) << Err();
    const std::string err = Err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("the Wayland display WAYLAND_DISPLAY=" + display + " " + c.said),
              std::string::npos)
        << err;
    program_.reset();
  }
}

// weston's headless backend offers no seat, which SDL before 2.30 reaches
// into all the same: such an SDL is never given the display (one line,
// status 1), a later one runs on it.
TEST_F(WaylandFaultsTest, ACompositorWithoutASeatIsNoCrash) {
  const std::string weston = desktop_test::FindTool("weston");
  if (weston.empty()) GTEST_SKIP() << "weston is not installed (Debian's weston)";
  ASSERT_NO_FATAL_FAILURE(PrepareSettings());
  TempFolder runtime;
  const std::string name = "quorvane-headless";
  desktop_test::Process compositor(
      {weston, "--backend=headless-backend.so", "--idle-time=0", "--socket=" + name},
      {{"XDG_RUNTIME_DIR", runtime.path()}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}}, "", "",
      nullptr, SIGTERM);
  const auto deadline = desktop_test::Clock::now() + kHungAfter;
  while (access((runtime / name).c_str(), F_OK) != 0 && desktop_test::Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(access((runtime / name).c_str(), F_OK), 0) << "weston did not start";
  // SDL 2.32's Wayland driver, given a compositor without a seat, keeps
  // 768 bytes of its own that it never frees; this case holds only that
  // nothing crashes, so a sanitized run does not count SDL's leak here.
  const ProgramResult run =
      RunProgram(kProgram, {"--frames", "5"},
                 Env({{"WAYLAND_DISPLAY", name},
                      {"XDG_RUNTIME_DIR", runtime.path()},
                      {"LSAN_OPTIONS", "detect_leaks=0"}}));
  if (run.status == 1) {
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("the Wayland display WAYLAND_DISPLAY=" + name + " offers no wl_seat"),
              std::string::npos)
        << run.err;
  } else {
    EXPECT_EQ(run.status, 0) << run.err;
  }
  compositor.Signal(SIGTERM);
  EXPECT_NE(compositor.Wait(kHungAfter), desktop_test::Process::kStillRunning);
}

class WestonFaultsTest : public WaylandFaultsTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(NewCompositor()); }

  // A compositor of its own for the next run.
  void NewCompositor() {
    weston_.reset();
    weston_ = std::make_unique<desktop_test::WestonSession>("800x600");
    QUORVANE_NEED_X_SERVER(*weston_);
  }

  std::map<std::string, std::string> Env(
      std::map<std::string, std::string> more = {}) const override {
    for (const auto& [name, value] : weston_->ClientEnv()) more.emplace(name, value);
    // Nothing of libdecor's in a sanitized run, as in the Wayland runs.
    if (std::getenv("ASAN_OPTIONS") != nullptr || std::getenv("TSAN_OPTIONS") != nullptr)
      more["SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR"] = "0";
    if (const char* tsan = std::getenv("TSAN_OPTIONS"); tsan != nullptr)
      more.emplace("TSAN_OPTIONS", program_test::WithoutSuppressions(tsan));
    // What SDL's Wayland driver leaves to the process's end, as in the
    // Wayland runs.
    if (const char* asan = std::getenv("ASAN_OPTIONS"); asan != nullptr) {
      more.emplace("ASAN_OPTIONS", std::string(asan) + ":fast_unwind_on_malloc=0");
      more["LSAN_OPTIONS"] =
          "suppressions=" QUORVANE_SOURCE_DIR "/tests/sanitizers/lsan_wayland.supp"
          ":print_suppressions=0";
    }
    return ProgramTest::Env(std::move(more));
  }

  std::unique_ptr<desktop_test::WestonSession> weston_;
};

// A display given as the socket's absolute path is the same display.
TEST_F(WestonFaultsTest, TheDisplayGivenByItsPathRuns) {
  const std::map<std::string, std::string> env = weston_->ClientEnv();
  const std::string path = env.at("XDG_RUNTIME_DIR") + "/" + env.at("WAYLAND_DISPLAY");
  const ProgramResult run =
      RunProgram(kProgram, {"--window", "--frames", "20"}, Env({{"WAYLAND_DISPLAY", path}}));
  EXPECT_EQ(run.status, 0) << run.err;
}

// The compositor killed while the saver draws, in a window or on the whole
// screen, or while the preferences window shows: the run ends at once, in
// the same one line as the X server's loss has, and status 1.
TEST_F(WestonFaultsTest, ACompositorKilledDuringARunEndsItInOneLine) {
  ASSERT_NO_FATAL_FAILURE(PrepareSettings());
  const std::vector<std::string> runs[] = {{"--window"}, {}, {"config"}};
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.empty() ? "full screen" : args[0]);
    ASSERT_NO_FATAL_FAILURE(Start(args));
    // Until its window is up and drawn into.
    std::this_thread::sleep_for(std::chrono::seconds(2) * QUORVANE_TEST_TIME_SCALE);
    ASSERT_EQ(program_->Wait(std::chrono::milliseconds(0)), desktop_test::Process::kStillRunning)
        << Err();
    weston_->Kill();
    EXPECT_EQ(program_->Wait(kHungAfter), 1) << Err();
    const std::string ours = "quorvane: lost the connection to the Wayland display " +
                             weston_->ClientEnv().at("WAYLAND_DISPLAY") + "\n";
    // A window's frame on weston (which draws none for its clients) is
    // drawn by SDL's libdecor; where its GTK plugin is installed (Debian
    // 13) GTK reads the connection too and ends the process itself at its
    // loss, with status 1 and a line of its own, before the saver hears of
    // it. Still one line and status 1.
    const bool gtksLine = args == std::vector<std::string>{"--window"} &&
                          Err().rfind("Gdk-Message: ", 0) == 0 &&
                          Err().find("Error reading events from display") != std::string::npos &&
                          Err().find('\n') == Err().size() - 1;
    if (!gtksLine) EXPECT_EQ(Err(), ours);
    program_.reset();
    weston_.reset();
    ASSERT_NO_FATAL_FAILURE(NewCompositor());
  }
}

}  // namespace
