// The quorvane program on sway, a tiling Wayland desktop, as its users run
// it: wlroots' headless backend with the pixman renderer, two outputs of
// different sizes (1920 x 1080 at the left, 1280 x 1024), run as an
// ordinary user since sway refuses root. The output the saver's window is
// on shows its picture fitted, with its bars and nothing of the desktop;
// Escape there ends the run, and no output's mode changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "support/wayland_outputs.h"

namespace {

using desktop_test::OutputState;

class SwayDesktopTest : public wayland_test::SwayProgramTest {};

TEST_F(SwayDesktopTest, TheFirstOutputShowsThePictureFittedEscapeEndsTheRunAndNoModeChanges) {
  const std::vector<OutputState> before = sway_.Outputs();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(before[0].width, 1920);
  ASSERT_EQ(before[1].width, 1280);
  ASSERT_NO_FATAL_FAILURE(StartAsUser({"--fps"}));
  EXPECT_EQ(WaitForPictures({before[0].name}), "") << Err();
  EXPECT_EQ(sway_.Outputs(), before);

  ASSERT_TRUE(sway_.PointAt(before[0].name));
  ASSERT_TRUE(sway_.PressKey("Escape"));
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
  EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
  EXPECT_EQ(sway_.Outputs(), before);
}

}  // namespace
