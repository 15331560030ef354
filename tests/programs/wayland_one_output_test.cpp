// The quorvane program on Wayland desktops of two outputs of different
// sizes (1920 x 1080 at the left, 1280 x 1024), as their users run them:
// sway, a tiling desktop, on wlroots' headless backend with the pixman
// renderer, run as an ordinary user since sway refuses root; weston's
// desktop shell on its x11 backend, an output a window of an Xvfb. The
// output the saver's window is on (the compositor's choice) shows its
// picture fitted, with its bars and nothing of the desktop; Escape there
// ends the run, and no output's mode changes. Escape with the pointer on
// the second output ends it too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "support/wayland_outputs.h"

namespace {

using desktop_test::OutputState;
using wayland_test::EscapeOnTheSecondOutputTest;
using wayland_test::OnEitherCompositor;

class OneOutputTest : public OnEitherCompositor {};

TEST_P(OneOutputTest, ItsOutputShowsThePictureFittedEscapeEndsTheRunAndNoModeChanges) {
  const std::vector<OutputState> before = desktop_->Outputs();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(before[0].width, 1920);
  ASSERT_EQ(before[1].width, 1280);
  ASSERT_NO_FATAL_FAILURE(StartAsUser({"--fps"}));
  const std::string shown = WaitForThePictureOnAnOutput();
  ASSERT_NE(shown, "") << "no output shows the picture\n" << Err();
  EXPECT_EQ(desktop_->Outputs(), before);

  ASSERT_TRUE(desktop_->PointAt(shown));
  ASSERT_TRUE(desktop_->PressKey("Escape"));
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
  EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
  EXPECT_EQ(desktop_->Outputs(), before);
}

TEST_P(EscapeOnTheSecondOutputTest, EscapeWithThePointerOnTheSecondOutputEndsTheRun) {
  const std::vector<OutputState> before = desktop_->Outputs();
  ASSERT_NO_FATAL_FAILURE(StartAsUser({}));
  // The saver is up (an output drawn) before the key.
  ASSERT_NE(WaitForThePictureOnAnOutput(), "") << Err();
  ASSERT_TRUE(desktop_->PointAt(before[1].name));
  ASSERT_TRUE(desktop_->PressKey("Escape"));
  const int status = program_->Wait(program_test::kHungAfter);
  EXPECT_EQ(status, 0) << (status == desktop_test::Process::kStillRunning
                               ? "still running after Escape on " + before[1].name + "\n"
                               : "")
                       << Err();
  EXPECT_EQ(desktop_->Outputs(), before);
}

INSTANTIATE_TEST_SUITE_P(Compositors, OneOutputTest, testing::Values("sway", "weston"),
                         wayland_test::CompositorName);
// weston's keyboard focus is one for the seat, wherever the pointer is;
// sway's is the output's, and its run waits for the saver on every output.
INSTANTIATE_TEST_SUITE_P(Weston, EscapeOnTheSecondOutputTest, testing::Values("weston"),
                         wayland_test::CompositorName);

}  // namespace
