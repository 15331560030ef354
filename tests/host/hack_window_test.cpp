// quorvane as an XScreenSaver hack on a desktop of the test's own: drawing
// into the root window or into a window another program owns, the window
// taken away under it, and the --fps overlay.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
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

using desktop_test::Clock;
using desktop_test::Process;
using desktop_test::Screenshot;
using program_test::kProgram;
using std::chrono::milliseconds;
using std::chrono::seconds;

class HackWindowTest : public program_test::DesktopProgramTest {
 protected:
  // Another program's window, the size of the whole screen, to draw into.
  std::string OtherProgramsWindow() {
    const std::string xlogo = desktop_test::FindTool("xlogo");
    if (xlogo.empty()) return "";
    other_ = std::make_unique<Process>(
        std::vector<std::string>{xlogo, "-geometry", "800x600+0+0"}, Env());
    shell_ = desktop_test::WaitForWindow(xvfb_.Display(), "xlogo");
    const std::string& shell = shell_;
    if (shell.empty()) return "";
    // The logo is drawn in the one child that covers the toolkit's shell,
    // and that is the window on show.
    const desktop_test::ToolResult tree =
        desktop_test::RunTool(xvfb_.Display(), {"xwininfo", "-id", shell, "-children"});
    const size_t child = tree.out.find("\n     0x");
    if (child == std::string::npos) return "";
    return tree.out.substr(child + 6, tree.out.find(' ', child + 6) - child - 6);
  }

  // Ends the run as XScreenSaver does; answers how long the program took.
  Clock::duration TerminateAndWait(int* status) {
    program_->Signal(SIGTERM);
    const auto sent = Clock::now();
    *status = program_->Wait(seconds(20));
    return Clock::now() - sent;
  }

  std::unique_ptr<Process> other_;
  std::string shell_;  // the other program's top-level window
};

TEST_F(HackWindowTest, WithRootItDrawsOnTheRootWindowAndSigtermEndsItCleanly) {
  ASSERT_NO_FATAL_FAILURE(Start({"--root"}));
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
  EXPECT_EQ(desktop_test::VisibleWindows(xvfb_.Display(), "Quorvane").size(), 0u);
  std::this_thread::sleep_for(seconds(1));
  int status = -1;
  EXPECT_LT(TerminateAndWait(&status), seconds(1) * QUORVANE_TEST_TIME_SCALE);
  EXPECT_EQ(status, 0) << Err();
  EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
}

TEST_F(HackWindowTest, ItDrawsIntoTheWindowThatXScreenSaverOrTheCommandLineNames) {
  const std::string window = OtherProgramsWindow();
  if (window.empty()) GTEST_SKIP() << "xlogo (Debian's x11-apps) is needed for a window";
  const std::string decimal = std::to_string(std::stoul(window, nullptr, 16));
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {
      {{"--root"}, {{"XSCREENSAVER_WINDOW", window}}},
      {{}, {{"XSCREENSAVER_WINDOW", decimal}}},
      {{"--window-id", window}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + testing::PrintToString(c.env));
    ASSERT_NO_FATAL_FAILURE(Start(c.args, c.env));
    Screenshot shot;
    ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
    // Inside the other window, never beyond it.
    EXPECT_EQ(shot.At(900, 700), 0x000000u);
    EXPECT_EQ(desktop_test::VisibleWindows(xvfb_.Display(), "Quorvane").size(), 0u);
    int status = -1;
    EXPECT_LT(TerminateAndWait(&status), seconds(1) * QUORVANE_TEST_TIME_SCALE);
    EXPECT_EQ(status, 0) << Err();
    // The logo drawn afresh, so that the next run's picture is its own.
    for (const char* step : {"windowunmap", "windowmap"}) {
      desktop_test::RunTool(xvfb_.Display(), {"xdotool", step, "--sync", shell_});
    }
    ASSERT_TRUE(desktop_test::TakeScreenshot(xvfb_.Display(), &shot));
    ASSERT_LT(shot.Colours(), kManyColours);
  }
}

TEST_F(HackWindowTest, AWindowThatIsNotThereIsOneLineAndStatusTwo) {
  const ProgramResult result = RunProgram(kProgram, {"--window-id", "0x3fffffe"}, Env());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "quorvane: cannot draw into the window asked for: there is no window 0x3fffffe on "
            "the X display " +
                xvfb_.Display() + "\n");
}

TEST_F(HackWindowTest, WhenItsWindowIsDestroyedTheRunEndsAsByEscape) {
  const std::string window = OtherProgramsWindow();
  if (window.empty()) GTEST_SKIP() << "xlogo (Debian's x11-apps) is needed for a window";
  ASSERT_NO_FATAL_FAILURE(Start({"--window-id", window}));
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
  other_->Signal(SIGKILL);
  const auto gone = Clock::now();
  EXPECT_EQ(program_->Wait(seconds(20)), 0) << Err();
  EXPECT_LT(Clock::now() - gone, seconds(1) * QUORVANE_TEST_TIME_SCALE);
  EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
}

TEST_F(HackWindowTest, FpsShowsItsTextInTheLowerLeftCornerOverThePicture) {
  // The display scaled 1.6 times; the overlay sits 4 pixels of the picture
  // from its lower left corner, two lines of white text on black.
  ASSERT_NO_FATAL_FAILURE(Start({"--fps"}));
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
  std::this_thread::sleep_for(milliseconds(1500));  // the first rate is in
  ASSERT_TRUE(desktop_test::TakeScreenshot(xvfb_.Display(), &shot));
  size_t white = 0, black = 0, other = 0;
  for (int y = 768 - 6 * 16 / 10 - 20; y < 768 - 6 * 16 / 10 - 2; ++y) {
    for (int x = 8; x < 100; ++x) {
      const uint32_t pixel = shot.At(x, y);
      (pixel == 0xffffffu ? white : pixel == 0 ? black : other) += 1;
    }
  }
  EXPECT_EQ(other, 0u);
  EXPECT_GT(white, 100u);
  EXPECT_GT(black, 100u);
  int status = -1;
  TerminateAndWait(&status);
  EXPECT_EQ(status, 0) << Err();
}

}  // namespace
