// The quorvane program covering every output of a Wayland desktop, as
// their users run them: sway (headless, pixman) with two outputs of
// different sizes and its bar on each, and weston's desktop shell with the
// same two outputs and its panel. Each output shows the picture
// fitted to it with its own bars, over the bar, and nothing of the desktop
// (its background and the bar's colour show nowhere); Escape with the
// pointer and the focus on the second output ends the run with status 0;
// an output added during the run gets its picture; no output's mode
// changes.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "support/wayland_outputs.h"
#include "support/weston_outputs.h"

namespace {

using desktop_test::OutputState;
using wayland_test::EscapeOnTheSecondOutputTest;
using wayland_test::SwayProgramTest;

class EveryOutputTest : public wayland_test::OnEitherCompositor {};

TEST_P(EveryOutputTest, EveryOutputShowsItsPictureFittedOverTheBarAndNothingOfTheDesktop) {
  const auto* weston = dynamic_cast<const desktop_test::WestonOutputs*>(desktop_.get());
  if (weston != nullptr && !weston->KeepsEveryFullScreenAboveItsPanel())
    GTEST_SKIP() << "this weston keeps only the focused output's full screen above its panel";
  const std::vector<OutputState> before = desktop_->Outputs();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_NO_FATAL_FAILURE(StartAsUser({}));
  EXPECT_EQ(WaitForPictures(OutputNames()), "") << Err();
  EXPECT_EQ(desktop_->Outputs(), before);
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
  EXPECT_EQ(desktop_->Outputs(), before);
}

TEST_F(SwayProgramTest, AnOutputAddedDuringTheRunGetsItsPicture) {
  const std::vector<OutputState> before = desktop_->Outputs();
  ASSERT_NO_FATAL_FAILURE(StartAsUser({}));
  ASSERT_EQ(WaitForPictures({before[0].name}), "") << Err();
  const std::string added = sway().AddOutput();
  ASSERT_NE(added, "");
  EXPECT_EQ(WaitForPictures({added}), "") << Err();
  EXPECT_EQ(WaitForPictures(OutputNames()), "") << Err();
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
  std::vector<OutputState> after = desktop_->Outputs();
  ASSERT_EQ(after.size(), 3u);
  after.pop_back();
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Compositors, EveryOutputTest, testing::Values("sway", "weston"),
                         wayland_test::CompositorName);
// Escape with the pointer and the focus on sway's second output; weston,
// whose keyboard focus is one for the seat, has it already.
INSTANTIATE_TEST_SUITE_P(Sway, EscapeOnTheSecondOutputTest, testing::Values("sway"),
                         wayland_test::CompositorName);

}  // namespace
