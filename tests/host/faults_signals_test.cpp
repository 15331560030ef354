// SIGTERM in the middle of a run, as XScreenSaver and the session manager
// send it: the run ends the way Escape ends it, giving the display back, and
// the process says all went well.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"

namespace {

using desktop_test::Process;
using std::chrono::milliseconds;
using std::chrono::seconds;

class SignalFaultsTest : public program_test::ProgramTest {
 protected:
  // A run on that X display ("" for none) that would go on for years of
  // frames unless something ends it.
  void StartLongRun(const std::string& display) {
    Start({"--frames", "2000000000"}, {{"DISPLAY", display}});
  }

  // Waits until the saver has drawn for a while, then sends SIGTERM and
  // answers the status the process ended with.
  int TerminateMidRun() {
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
    program_->Signal(SIGTERM);
    return program_->Wait(seconds(20 * QUORVANE_TEST_TIME_SCALE));
  }

  void ExpectAnOrderlyEnd(int status) {
    EXPECT_EQ(status, 0) << Err();
    // The saver's last line comes once its window screen has given the
    // display back.
    EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
  }
};

TEST_F(SignalFaultsTest, OnTheOffscreenDisplayTheRunEndsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartLongRun(""));
  ExpectAnOrderlyEnd(TerminateMidRun());
}

TEST_F(SignalFaultsTest, OnTheDesktopTheRunEndsWithStatusZero) {
  desktop_test::Xvfb xvfb("800x600");
  QUORVANE_NEED_XVFB(xvfb);
  ASSERT_NO_FATAL_FAILURE(StartLongRun(xvfb.Display()));
  ASSERT_NE(desktop_test::WaitForWindow(xvfb.Display(), "Quorvane"), "") << Err();
  ExpectAnOrderlyEnd(TerminateMidRun());
  EXPECT_TRUE(desktop_test::VisibleWindows(xvfb.Display(), "Quorvane").empty());
}

}  // namespace
