// Trouble with the X server, as a desktop makes it: the window a hack draws
// into destroyed by its owner at any moment of the start, and the server
// gone (stopped, or the program's connection closed by xkill). Each ends
// the run as Escape does, or with one line of the program's own and status
// 1, never with Xlib's report of the failed request.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/x_window.h"

namespace {

using desktop_test::Process;
using desktop_test::ReadFile;
using desktop_test::Xvfb;
using program_test::kProgram;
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
  // From before the program looks for the window to after it draws into it.
  const int delays[] = {0, 5, 10, 15, 20, 30, 40, 50, 65, 80, 100, 125, 150, 200, 300, 500};
  struct Run {
    int delay;
    std::unique_ptr<desktop_test::XWindow> window;
    TempFolder captures;
    std::unique_ptr<Process> program;
  };
  // Side by side, each destroyed its delay after its own start.
  std::vector<std::unique_ptr<Run>> runs;
  for (int delay : delays) {
    auto run = std::make_unique<Run>();
    run->delay = delay;
    run->window = std::make_unique<desktop_test::XWindow>(xvfb_.Display(), 800, 600);
    ASSERT_NE(run->window->Id(), "");
    run->program = std::make_unique<Process>(
        std::vector<std::string>{kProgram, "--window-id", run->window->Id()}, Env(),
        run->captures / "out", run->captures / "err");
    ASSERT_TRUE(run->program->Started());
    std::this_thread::sleep_for(milliseconds(delay));
    run->window->Destroy();
    runs.push_back(std::move(run));
  }

  std::map<int, int> endings;  // how many runs ended with each status
  for (const auto& run : runs) {
    SCOPED_TRACE("destroyed " + std::to_string(run->delay) + " ms after the start");
    const int status = run->program->Wait(seconds(20) * QUORVANE_TEST_TIME_SCALE);
    ++endings[status];
    const std::string err = ReadFile(run->captures / "err");
    const std::string& id = run->window->Id();
    switch (status) {
      case 0:  // it was drawing: the run ends as by Escape
        EXPECT_EQ(err, "");
        EXPECT_NE(ReadFile(run->captures / "out").find("FPS: "), std::string::npos);
        break;
      case 1:
        EXPECT_EQ(err, "quorvane: the window " + id + " went away while starting\n");
        break;
      case 2:  // gone before the program first looked
        EXPECT_EQ(err, "quorvane: cannot draw into the window asked for: there is no window " +
                           id + " on the X display " + xvfb_.Display() + "\n");
        break;
      default:
        ADD_FAILURE() << "status " << status << ", standard error: " << err;
    }
  }
  EXPECT_GT(endings[1], 0) << "no run had its window destroyed while it started";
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
    QUORVANE_NEED_XVFB(*server);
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
