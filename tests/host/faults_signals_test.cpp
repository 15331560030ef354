// SIGTERM in the middle of a run, as XScreenSaver and the session manager
// send it: the run ends the way Escape ends it, giving the display back, and
// the process says all went well.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/temp_folder.h"

namespace {

using desktop_test::Clock;
using desktop_test::Process;
using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

class SignalFaultsTest : public testing::Test {
 protected:
  // A run that would go on for years of frames unless something ends it.
  void Start(std::map<std::string, std::string> env) {
    env["XDG_CONFIG_HOME"] = config_.path();
    env["HOME"] = config_.path();
    env["WAYLAND_DISPLAY"] = "";
    env.emplace("SDL_AUDIODRIVER", "dummy");
    saver_ = std::make_unique<Process>(
        std::vector<std::string>{kProgram, "--frames", "2000000000"}, env, captures_ / "out",
        captures_ / "err");
    ASSERT_TRUE(saver_->Started());
  }

  // Waits until the saver has drawn for a while, then sends SIGTERM and
  // answers the status the process ended with.
  int TerminateMidRun() {
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_EQ(saver_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
    saver_->Signal(SIGTERM);
    return saver_->Wait(seconds(20 * QUORVANE_TEST_TIME_SCALE));
  }

  void ExpectAnOrderlyEnd(int status) {
    EXPECT_EQ(status, 0) << Err();
    // The saver's last line comes once its window screen has given the
    // display back.
    EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
  }

  std::string Out() const { return desktop_test::ReadFile(captures_ / "out"); }
  std::string Err() const { return desktop_test::ReadFile(captures_ / "err"); }

  TempFolder config_;
  TempFolder captures_;
  std::unique_ptr<Process> saver_;
};

TEST_F(SignalFaultsTest, OnTheOffscreenDisplayTheRunEndsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(Start({{"DISPLAY", ""}}));
  ExpectAnOrderlyEnd(TerminateMidRun());
}

TEST_F(SignalFaultsTest, OnTheDesktopTheRunEndsWithStatusZero) {
  desktop_test::Xvfb xvfb("800x600");
  if (!xvfb.Running()) {
    if (desktop_test::FindTool("Xvfb").empty()) GTEST_SKIP() << xvfb.Problem();
    FAIL() << xvfb.Problem();
  }
  ASSERT_NO_FATAL_FAILURE(Start({{"DISPLAY", xvfb.Display()}}));
  ASSERT_NE(desktop_test::WaitForWindow(xvfb.Display(), "Quorvane"), "") << Err();
  ExpectAnOrderlyEnd(TerminateMidRun());
  EXPECT_TRUE(desktop_test::VisibleWindows(xvfb.Display(), "Quorvane").empty());
}

}  // namespace
