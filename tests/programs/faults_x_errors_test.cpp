// Trouble with the X server, as a desktop makes it: the window a hack draws
// into destroyed by its owner at any moment of the start, and the server
// gone (stopped, or the program's connection closed by xkill). Each ends
// the run as Escape does, or with one line of the program's own and status
// 1, never with Xlib's report of the failed request.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/x_window.h"

namespace {

using desktop_test::Clock;
using desktop_test::Process;
using desktop_test::ReadFile;
using desktop_test::Xvfb;
using program_test::kProgram;
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

class XErrorsTest : public program_test::DesktopProgramTest {
 protected:
  // The settings file and the shipped images already in place, so that
  // what a run writes to standard error is the run's own news alone.
  void PrepareSettings() {
    const ProgramResult first = RunProgram(kProgram, {"--offscreen", "--frames", "1"}, Env());
    ASSERT_EQ(first.status, 0) << first.err;
  }
};

TEST_F(XErrorsTest, AWindowDestroyedAsTheRunStartsEndsItInOneLineOrAsEscapeDoes) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "making a window takes libx11-dev";
  ASSERT_NO_FATAL_FAILURE(PrepareSettings());
  // How long this build takes here from its start to its first frame shown
  // in a window: a one-frame run, start to end.
  Clock::duration whole{};
  {
    desktop_test::XWindow window(xvfb_.Display(), 800, 600);
    ASSERT_NE(window.Id(), "");
    const auto started = Clock::now();
    const ProgramResult once = RunProgram(kProgram, {"--window-id", window.Id(), "--frames", "1"}, Env());
    whole = Clock::now() - started;
    ASSERT_EQ(once.status, 0) << once.err;
  }

  std::map<int, int> endings;  // how many runs ended with each status
  std::map<Clock::duration, int> seen;  // each moment tried, and how that run ended
  // One run at a time, so that each starts as fast as the one measured; its
  // window destroyed once `wait` returns. Answers how the run ended.
  const auto destroyedRun = [&](const std::function<void(const desktop_test::XWindow&)>& wait,
                                int* status) {
    desktop_test::XWindow window(xvfb_.Display(), 800, 600);
    ASSERT_NE(window.Id(), "");
    TempFolder captures;
    Process program({kProgram, "--window-id", window.Id()}, Env(), captures / "out", captures / "err");
    ASSERT_TRUE(program.Started());
    wait(window);
    window.Destroy();
    *status = program.Wait(program_test::kHungAfter);
    ++endings[*status];
    const std::string err = ReadFile(captures / "err");
    switch (*status) {
      case 0:  // it was drawing: the run ends as by Escape
        EXPECT_EQ(err, "");
        EXPECT_NE(ReadFile(captures / "out").find("FPS: "), std::string::npos);
        break;
      case 1:
        EXPECT_EQ(err, "quorvane: the window " + window.Id() + " went away while starting\n");
        break;
      case 2:  // gone before the program first looked
        EXPECT_EQ(err, "quorvane: cannot draw into the window asked for: there is no window " +
                           window.Id() + " on the X display " + xvfb_.Display() + "\n");
        break;
      default:
        ADD_FAILURE() << "status " << *status << ", standard error: " << err;
    }
  };
  const auto destroyAfter = [&](Clock::duration moment) {
    SCOPED_TRACE("destroyed " + std::to_string(duration_cast<milliseconds>(moment).count()) +
                 " ms after the start");
    int status = 0;
    destroyedRun([moment](const desktop_test::XWindow&) { std::this_thread::sleep_for(moment); },
                 &status);
    seen[moment] = status;
  };

  // Sixteen moments from the very start to the measured first frame.
  constexpr int kMoments = 16;
  for (int i = 0; i < kMoments; ++i) {
    ASSERT_NO_FATAL_FAILURE(destroyAfter(whole * i / (kMoments - 1)));
  }
  // And the moment the program is seen to have begun to watch the window,
  // which it does while it starts on it: the start as the program itself
  // tells it, however long this build's start takes.
  std::vector<int> watchedEndings;
  const auto destroyOnceWatched = [&] {
    SCOPED_TRACE("destroyed once watched");
    int status = 0;
    destroyedRun(
        [](const desktop_test::XWindow& window) {
          const auto deadline = Clock::now() + program_test::kHungAfter;
          while (!window.Watched() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        },
        &status);
    watchedEndings.push_back(status);
  };
  for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(destroyOnceWatched());
  // Where none fell inside the start, it lies where the last moment that was
  // too early meets the first one after it that was too late, give or take
  // how much one start differs from the next on a busy machine: moments
  // drawn at random about there, and the watched moment among them.
  std::mt19937 random(20261225);
  const Clock::duration spacing = whole / (kMoments - 1);
  for (int extra = 0; extra < 40 && endings[1] == 0; ++extra) {
    if (extra % 4 == 3) {
      ASSERT_NO_FATAL_FAILURE(destroyOnceWatched());
      continue;
    }
    Clock::duration early{0}, late = whole;
    for (const auto& [moment, status] : seen) {
      if (status == 2) early = moment;
    }
    for (const auto& [moment, status] : seen) {
      if (status == 0 && moment > early) {
        late = moment;
        break;
      }
    }
    std::uniform_int_distribution<long> around(
        duration_cast<std::chrono::microseconds>(std::max(Clock::duration(0), early - spacing)).count(),
        duration_cast<std::chrono::microseconds>(late + spacing).count());
    ASSERT_NO_FATAL_FAILURE(destroyAfter(std::chrono::microseconds(around(random))));
  }
  std::string tried;
  for (const auto& [moment, status] : seen) {
    tried += " " + std::to_string(duration_cast<milliseconds>(moment).count()) + " ms: " +
             std::to_string(status) + ";";
  }
  for (int status : watchedEndings) tried += " once watched: " + std::to_string(status) + ";";
  EXPECT_GT(endings[1], 0) << "no run had its window destroyed while it started; the start took "
                           << duration_cast<milliseconds>(whole).count() << " ms, and" << tried;
}

TEST_F(XErrorsTest, LosingTheXServerEndsTheRunInOneLine) {
  ASSERT_NO_FATAL_FAILURE(PrepareSettings());
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<Xvfb>& server, const std::string& window)> lose;
  };
  const Case cases[] = {
      {"the X server stops", [](std::unique_ptr<Xvfb>& server, const std::string&) { server.reset(); }},
      {"xkill closes the program's connection",
       [](std::unique_ptr<Xvfb>& server, const std::string& window) {
         desktop_test::RunTool(server->Display(), {"xkill", "-id", window});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (desktop_test::FindTool("xkill").empty()) GTEST_SKIP() << "xkill (x11-utils) is needed";
    auto server = std::make_unique<Xvfb>("800x600");
    QUORVANE_NEED_X_SERVER(*server);
    const std::string display = server->Display();
    // On that server, not the fixture's.
    program_ = std::make_unique<Process>(std::vector<std::string>{kProgram},
                                         ProgramTest::Env({{"DISPLAY", display}}),
                                         captures_ / "out", captures_ / "err");
    ASSERT_TRUE(program_->Started());
    const std::string window = desktop_test::WaitForWindow(display, "Quorvane");
    ASSERT_NE(window, "") << Err();
    std::this_thread::sleep_for(milliseconds(500));  // the saver's frames come

    c.lose(server, window);
    EXPECT_EQ(program_->Wait(seconds(10) * QUORVANE_TEST_TIME_SCALE), 1);
    EXPECT_EQ(Err(), "quorvane: lost the connection to the X display " + display + "\n");
  }
}

}  // namespace
