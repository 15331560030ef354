// The quorvane program covering every output of a Wayland desktop, as
// their users run them: sway (headless, pixman) with two outputs of
// different sizes and its bar on each, and weston's desktop shell with the
// same two outputs and its panel. Each output shows the picture
// fitted to it with its own bars, over the bar, and nothing of the desktop
// (its background and the bar's colour show nowhere); Escape with the
// pointer and the focus on the second output ends the run with status 0;
// an output added during the run gets its picture; no output's mode
// changes. On sway a notification on the layer shell's overlay layer
// shows nowhere while the saver runs: sway hides its bar under one
// full-screen window anyway, but not the overlay layer, which only the
// saver's own overlay surfaces cover.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/program_fixture.h"
#include "support/unprivileged_user.h"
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

class OverlayNotificationTest : public SwayProgramTest {
 protected:
  // The running sway's release, major * 100 + minor; 0 where it does not say.
  int SwayRelease() const {
    const std::string told = sway().Run({"swaymsg", "-p", "-t", "get_version"}).out;
    std::smatch match;
    if (!std::regex_search(told, match, std::regex("version ([0-9]+)\\.([0-9]+)"))) return 0;
    return std::stoi(match[1].str()) * 100 + std::stoi(match[2].str());
  }
};

#ifdef QUORVANE_OVERLAY_PANEL
// Screenshots of each output until each shows some of the colour: what
// the last ones lacked ("" when none did).
std::string WaitForTheColour(const desktop_test::OutputDesktop& desktop,
                             const std::vector<std::string>& outputs, uint32_t colour) {
  std::string missing;
  const auto deadline = desktop_test::Clock::now() + program_test::kHungAfter;
  do {
    missing.clear();
    for (const std::string& output : outputs) {
      desktop_test::Screenshot shot;
      bool seen = false;
      if (desktop.Screenshot(output, &shot)) {
        for (int y = 0; y < shot.height && !seen; ++y)
          for (int x = 0; x < shot.width && !seen; ++x) seen = shot.At(x, y) == colour;
      }
      if (!seen) missing += output + " ";
    }
    if (missing.empty()) return "";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (desktop_test::Clock::now() < deadline);
  return missing;
}
#endif

TEST_F(OverlayNotificationTest, ANotificationOnTheOverlayLayerShowsNowhereWhileTheSaverRuns) {
#ifndef QUORVANE_OVERLAY_PANEL
  GTEST_SKIP() << "the tests' overlay panel is not built (wayland-client, wayland-scanner)";
#else
  constexpr uint32_t kNotification = 0x3cb4e6;
  const std::vector<std::string> outputs = OutputNames();
  ASSERT_EQ(outputs.size(), 2u);
  const ProgramForUser panelCopy(desktop_->Account(), QUORVANE_OVERLAY_PANEL);
  ASSERT_FALSE(panelCopy.Path().empty()) << panelCopy.Problem();
  std::unique_ptr<desktop_test::Process> panel;
  const std::string panelOut = captures_ / "panel.out", panelErr = captures_ / "panel.err";
  auto mapNotification = [&] {
    panel = std::make_unique<desktop_test::Process>(
        std::vector<std::string>{panelCopy.Path(), "0x3cb4e6"}, desktop_->ClientEnv(), panelOut,
        panelErr, desktop_->User());
    ASSERT_TRUE(panel->Started()) << panel->Problem();
    const auto deadline = desktop_test::Clock::now() + program_test::kHungAfter;
    while (desktop_test::ReadFile(panelOut).find("mapped 2\n") == std::string::npos) {
      ASSERT_EQ(panel->Wait(std::chrono::milliseconds(0)), desktop_test::Process::kStillRunning)
          << desktop_test::ReadFile(panelErr);
      ASSERT_LT(desktop_test::Clock::now(), deadline) << "the overlay panel mapped no surfaces";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  };
  // Where sway puts a new surface among the overlay layer's: on top from
  // 1.9 (its scene graph), and the notification is there before the saver
  // starts, as a launcher left open is; under the older ones before 1.9,
  // which no client can change, and it comes during the run, as a
  // notification does.
  const int release = SwayRelease();
  ASSERT_NE(release, 0) << "sway does not say its release";
  if (release >= 109) {
    ASSERT_NO_FATAL_FAILURE(mapNotification());
    ASSERT_EQ(WaitForTheColour(*desktop_, outputs, kNotification), "")
        << "the notification does not show there";
    ASSERT_NO_FATAL_FAILURE(StartAsUser({}));
  } else {
    ASSERT_NO_FATAL_FAILURE(StartAsUser({}));
    ASSERT_EQ(WaitForPictures(outputs), "") << Err();
    ASSERT_NO_FATAL_FAILURE(mapNotification());
  }
  EXPECT_EQ(WaitForPictures(outputs, {kNotification}), "") << Err();
  // Covered, not gone: the notification is still on its outputs.
  EXPECT_EQ(panel->Wait(std::chrono::milliseconds(0)), desktop_test::Process::kStillRunning)
      << desktop_test::ReadFile(panelErr);
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
#endif
}

INSTANTIATE_TEST_SUITE_P(Compositors, EveryOutputTest, testing::Values("sway", "weston"),
                         wayland_test::CompositorName);
// Escape with the pointer and the focus on sway's second output; weston,
// whose keyboard focus is one for the seat, has it already.
INSTANTIATE_TEST_SUITE_P(Sway, EscapeOnTheSecondOutputTest, testing::Values("sway"),
                         wayland_test::CompositorName);

}  // namespace
