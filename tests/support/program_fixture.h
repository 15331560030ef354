// The quorvane program run by a test in the background, as a desktop session
// or XScreenSaver runs it: a settings folder of the test's own, standard
// output and error kept in files, and with DesktopProgramTest an Xvfb server
// of its own to show it on. Shared by the host suites that watch a run,
// signal it or type into it.
#ifndef QUORVANE_TESTS_SUPPORT_PROGRAM_FIXTURE_H
#define QUORVANE_TESTS_SUPPORT_PROGRAM_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/temp_folder.h"

namespace program_test {

inline const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

// How long a test waits for what a run is sure to do (reach a stage, draw,
// end) before it calls the run hung: room for the slowest build on a busy
// machine, never a measure of how fast the program is.
inline const auto kHungAfter = std::chrono::seconds(20) * QUORVANE_TEST_TIME_SCALE;
// A run asked to end (Escape, a signal, its window closed or gone) has the
// host's grace to end, and the grace again for the process to wind down. A
// signal's ending that takes longer is cut short: the program says so (the
// line that begins with kGraceOver) and exits with 128 + the signal, so a
// status of 0 after a signal says it ended in time.
inline constexpr std::chrono::milliseconds kEndingGrace{3000};
inline const std::string kGraceOver = "still running 1.5 s after ";

// The context switches of the process's threads that bear this name: a
// thread that draws frames makes dozens a second, a waiting one next to none.
inline long SwitchesOfThreads(pid_t pid, const std::string& name) {
  long switches = 0;
  std::error_code gone;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
    std::ifstream comm(task.path() / "comm");
    std::string threadName;
    if (!std::getline(comm, threadName) || threadName != name) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      const size_t colon = line.find(':');
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        switches += std::stol(line.substr(colon + 1));
      }
    }
  }
  return switches;
}

// Sanitizer options ("a=1:suppressions=FILE:b=2") less the suppressions.
inline std::string WithoutSuppressions(const std::string& options) {
  std::string kept;
  size_t start = 0;
  while (start <= options.size()) {
    const size_t end = std::min(options.find(':', start), options.size());
    const std::string option = options.substr(start, end - start);
    if (!option.empty() && option.rfind("suppressions=", 0) != 0) {
      kept += (kept.empty() ? "" : ":") + option;
    }
    start = end + 1;
  }
  return kept;
}

// The renderers a user may name in SDL_RENDER_DRIVER, as a common cure for
// GPU trouble.
inline const char* const kRenderers[] = {"software", "opengl", "opengles2"};

// A run's environment as a user's who sets nothing of SDL's that decides
// how a window's pixels are kept: scripts/sanitize sets
// SDL_FRAMEBUFFER_ACCELERATION for every test, and it is taken out, so that
// SDL keeps a window's pixels through a GL renderer of its own as it does by
// default. Mesa's GL driver, loaded for that and unloaded at the end, leaves
// its one-time allocations where LeakSanitizer can no longer name them, so
// not suppress: such a run looks for no leaks, which the other runs of the
// same windows, without GL, look for. ThreadSanitizer ends a process that
// unloads a library its suppressions name (tsan.supp names Mesa's): such a
// run goes without them and leaves alone what libraries built without it do
// among themselves.
inline void LeaveWindowPixelsToSdl(std::map<std::string, std::string>* env) {
  env->emplace("SDL_FRAMEBUFFER_ACCELERATION", desktop_test::kUnset);
  if (const char* asan = std::getenv("ASAN_OPTIONS"); asan != nullptr) {
    env->emplace("ASAN_OPTIONS", std::string(asan) + ":detect_leaks=0");
  }
  if (const char* tsan = std::getenv("TSAN_OPTIONS"); tsan != nullptr) {
    std::string options = WithoutSuppressions(tsan);
    env->emplace("TSAN_OPTIONS", options + (options.empty() ? "" : ":") +
                                     "ignore_noninstrumented_modules=1");
  }
}

// The same for a user who names SDL's renderer, as a common cure for GPU
// trouble.
inline void NameRenderer(const std::string& driver, std::map<std::string, std::string>* env) {
  env->emplace("SDL_RENDER_DRIVER", driver);
  LeaveWindowPixelsToSdl(env);
}

class ProgramTest : public testing::Test {
 protected:
  // A run still going when the test ends is killed before anything it
  // stands on (its folders, a desktop) goes away.
  void TearDown() override { program_.reset(); }

  // What every run is given, where `more` does not say otherwise: the test's
  // settings folder (also as HOME, for whatever looks there), no X display,
  // no Wayland, no window handed over by XScreenSaver and no sound device,
  // so a run never reaches the screen or the speakers of whoever runs the
  // tests.
  virtual std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) const {
    more.emplace("XDG_CONFIG_HOME", config_.path());
    more.emplace("HOME", config_.path());
    more.emplace("DISPLAY", "");
    more.emplace("WAYLAND_DISPLAY", "");
    more.emplace("XSCREENSAVER_WINDOW", "");
    more.emplace("SDL_AUDIODRIVER", "dummy");
    return more;
  }

  // The program with these arguments, in the background.
  void Start(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    program_ = std::make_unique<desktop_test::Process>(argv, Env(std::move(env)), captures_ / "out",
                                                       captures_ / "err");
    ASSERT_TRUE(program_->Started());
  }

  std::string Out() const { return desktop_test::ReadFile(captures_ / "out"); }
  std::string Err() const { return desktop_test::ReadFile(captures_ / "err"); }

  // A timed run on the offscreen display (no --frames: it ends by itself
  // after a few seconds), once it has its display and draws.
  void StartTimedOffscreenRun(std::map<std::string, std::string> env = {}) {
    ASSERT_NO_FATAL_FAILURE(Start({"--offscreen"}, std::move(env)));
    const auto deadline = desktop_test::Clock::now() + kHungAfter;
    while (Err().find("for 5 seconds") == std::string::npos &&
           desktop_test::Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(Err().find("for 5 seconds"), std::string::npos) << Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  TempFolder config_;
  TempFolder captures_;
  std::unique_ptr<desktop_test::Process> program_;
};

// The same on a desktop of the test's own, a 1024 x 768 screen.
class DesktopProgramTest : public ProgramTest {
 protected:
  // Enough colours that the screen shows the effect and not a cleared frame.
  static constexpr size_t kManyColours = 64;

  DesktopProgramTest() : xvfb_("1024x768") {}
  // A desktop of another size, "WIDTHxHEIGHT".
  explicit DesktopProgramTest(const std::string& size) : xvfb_(size) {}

  void SetUp() override { QUORVANE_NEED_X_SERVER(xvfb_); }

  std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) const override {
    more["DISPLAY"] = xvfb_.Display();
    return ProgramTest::Env(std::move(more));
  }

  desktop_test::Screenshot Shot() {
    desktop_test::Screenshot shot;
    EXPECT_TRUE(desktop_test::TakeScreenshot(xvfb_.Display(), &shot));
    return shot;
  }

  // Screenshots until one shows the effect; false if none does in time.
  bool WaitForTheEffect(desktop_test::Screenshot* shot, desktop_test::Clock::duration limit = kHungAfter) {
    const auto deadline = desktop_test::Clock::now() + limit;
    do {
      if (desktop_test::TakeScreenshot(xvfb_.Display(), shot) && shot->Colours() >= kManyColours) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (desktop_test::Clock::now() < deadline);
    return false;
  }

  // An X tool run on the test's desktop.
  void Tool(const std::vector<std::string>& argv) { desktop_test::RunTool(xvfb_.Display(), argv); }

  desktop_test::Xvfb xvfb_;
};

}  // namespace program_test

#endif  // QUORVANE_TESTS_SUPPORT_PROGRAM_FIXTURE_H
