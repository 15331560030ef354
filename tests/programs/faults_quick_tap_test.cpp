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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/map_watch.h"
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
  std::unique_ptr<desktop_test::MapWatch> watch;

  // Before Start, to learn when the program's window comes on the screen.
  void WatchForTheWindow() { watch = std::make_unique<desktop_test::MapWatch>(xvfb.Display()); }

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

// Where the saver is tapped: the ways it shows on the desktop.
struct ScreenCase {
  const char* name;
  std::vector<std::string> args;
};
const ScreenCase kScreenCases[] = {{"the whole screen", {}}, {"a window", {"--window"}}};

TEST(QuickTap, EscapeTappedBackToBackEndsEveryRun) {
  if (desktop_test::FindTool("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to type";
  for (const ScreenCase& c : kScreenCases) {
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

// The saver's window is on the screen, and has the keyboard, well before
// the saver shows its first frame: the module waits 0.6 s before it starts
// its effect. A tap in that black stretch is the saver's as much as one a
// moment later, and is read at its first frame.
TEST(QuickTap, EscapeTappedOnTheBlackWindowBeforeTheFirstFrameEndsTheRun) {
  if (desktop_test::FindTool("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to type";
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "the tests need Xlib to see the window mapped";
  // One tap a run, spread over the first 0.36 s after the map.
  constexpr int kTaps = 10;
  constexpr auto kTapStep = std::chrono::milliseconds(40);
  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<TappedRun>> runs;
    for (int i = 0; i < kTaps; ++i) {
      runs.push_back(std::make_unique<TappedRun>());
      QUORVANE_NEED_X_SERVER(runs.back()->xvfb);
      runs.back()->WatchForTheWindow();
      ASSERT_TRUE(runs.back()->watch->Watching());
      runs.back()->Start(c.args);
      ASSERT_TRUE(runs.back()->program->Started());
    }
    // Each run is tapped from a thread of its own, timed from its own map.
    std::vector<std::optional<Clock::duration>> tappedAfter(kTaps);
    std::vector<std::thread> tappers;
    for (int i = 0; i < kTaps; ++i) {
      tappers.emplace_back([&, i] {
        const auto mapped = runs[i]->watch->WaitForMap(program_test::kHungAfter);
        if (!mapped) return;
        std::this_thread::sleep_until(*mapped + i * kTapStep);
        runs[i]->Tap();
        tappedAfter[i] = Clock::now() - *mapped;
      });
    }
    for (std::thread& tapper : tappers) tapper.join();

    const auto bound = Clock::now() + program_test::kHungAfter;
    int ended = 0;
    std::string lost;
    for (int i = 0; i < kTaps; ++i) {
      ASSERT_TRUE(tappedAfter[i].has_value()) << "run " << i << " never mapped its window\n"
                                              << runs[i]->Err();
      const int status =
          runs[i]->program->Wait(std::max(bound - Clock::now(), Clock::duration(0)));
      if (status == Process::kStillRunning) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*tappedAfter[i]);
        lost += " " + std::to_string(ms.count()) + " ms";
        continue;
      }
      ++ended;
      EXPECT_EQ(status, 0) << runs[i]->Err();
    }
    EXPECT_EQ(ended, kTaps) << ended << " of " << kTaps
                            << " runs tapped early ended; the taps lost came after the map by"
                            << lost;
  }
}

}  // namespace
