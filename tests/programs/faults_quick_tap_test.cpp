// Escape tapped, not held: the press and its release sent back to back, as
// fast fingers and remote desktops send them, to a window nobody focused
// (the desktops have no window manager). The saver reads its keys once a
// frame; every tap must still end the run, on the whole screen and in a
// window alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

using desktop_test::Clock;
using desktop_test::Process;
using desktop_test::Xvfb;
using program_test::kProgram;

constexpr int kRuns = 20;
// Enough colours that the screen shows the effect, not a cleared frame.
constexpr size_t kManyColours = 64;

// One run on a desktop of its own, so that every run has the keyboard.
struct TappedRun {
  Xvfb xvfb{"800x600"};
  TempFolder config;
  TempFolder captures;
  std::unique_ptr<Process> program;

  void Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    program = std::make_unique<Process>(
        argv,
        std::map<std::string, std::string>{{"DISPLAY", xvfb.Display()},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"XSCREENSAVER_WINDOW", ""},
                                           {"XDG_CONFIG_HOME", config.path()},
                                           {"HOME", config.path()},
                                           {"SDL_AUDIODRIVER", "dummy"}},
        captures / "out", captures / "err");
  }

  bool Draws() {
    desktop_test::Screenshot shot;
    return desktop_test::TakeScreenshot(xvfb.Display(), &shot) && shot.Colours() >= kManyColours;
  }

  void Tap() { desktop_test::RunTool(xvfb.Display(), {"xdotool", "key", "--delay", "0", "Escape"}); }

  std::string Err() const { return desktop_test::ReadFile(captures / "err"); }
};

TEST(QuickTap, EscapeTappedBackToBackEndsEveryRun) {
  if (desktop_test::FindTool("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to type";
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {{"the whole screen", {}}, {"a window", {"--window"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All at once, each on its own desktop: a few seconds for the lot.
    std::vector<std::unique_ptr<TappedRun>> runs;
    for (int i = 0; i < kRuns; ++i) {
      runs.push_back(std::make_unique<TappedRun>());
      QUORVANE_NEED_X_SERVER(runs.back()->xvfb);
      runs.back()->Start(c.args);
      ASSERT_TRUE(runs.back()->program->Started());
    }
    const auto deadline = Clock::now() + program_test::kHungAfter;
    for (auto& run : runs) {
      while (!run->Draws() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ASSERT_TRUE(run->Draws()) << run->Err();
    }
    for (auto& run : runs) run->Tap();

    // A lost tap never ends its run, so the bound only keeps the test from
    // waiting for ever; one bound for them all, so that the runs a tap did
    // not end fail the test once rather than one after the other.
    const auto bound = Clock::now() + program_test::kHungAfter;
    int ended = 0;
    for (auto& run : runs) {
      const int status = run->program->Wait(std::max(bound - Clock::now(), Clock::duration(0)));
      if (status == Process::kStillRunning) continue;
      ++ended;
      EXPECT_EQ(status, 0) << run->Err();
    }
    EXPECT_EQ(ended, kRuns) << ended << " of " << kRuns << " tapped runs ended";
  }
}

}  // namespace
