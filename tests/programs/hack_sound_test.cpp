// The beep at the end of a run, heard through SDL's disk audio driver, which
// writes what it plays into a file: a run at a terminal ends with it; a hack
// (a window given by --window-id, --root or XSCREENSAVER_WINDOW), ended by
// SIGTERM as XScreenSaver ends it, and a run with --no-sound make no sound.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"
#include "support/x_window.h"

namespace {

using std::chrono::seconds;

class HackSoundTest : public program_test::DesktopProgramTest {
 protected:
  std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) const override {
    more.emplace("SDL_AUDIODRIVER", "disk");
    more.emplace("SDL_DISKAUDIOFILE", Played());
    return DesktopProgramTest::Env(std::move(more));
  }

  std::string Played() const { return captures_ / "played.raw"; }

  // Whether anything but silence was played. The driver writes from the
  // moment the tone opens the device; a run that never beeps writes nothing.
  bool ToneWasPlayed() const {
    const std::string samples = desktop_test::ReadFile(Played());
    for (char byte : samples) {
      if (byte != 0) return true;
    }
    return false;
  }
};

TEST_F(HackSoundTest, OnlyARunAtATerminalEndsWithTheTone) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
  desktop_test::XWindow given(xvfb_.Display(), 640, 480);
  ASSERT_NE(given.Id(), "");
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool tone;
  };
  // The root window keeps what a run drew there, which would look like the
  // next run's picture: the run that draws on it comes last.
  const Case cases[] = {
      {{"-root", "-window-id", given.Id()}, {}, false},
      {{"--window-id", given.Id()}, {}, false},
      {{}, {{"XSCREENSAVER_WINDOW", given.Id()}}, false},
      {{"-root"}, {{"XSCREENSAVER_WINDOW", given.Id()}}, false},
      {{"--window", "--no-sound"}, {}, false},
      {{"--no-sound"}, {}, false},
      {{"--window"}, {}, true},
      {{}, {}, true},
      {{"-root"}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + testing::PrintToString(c.env));
    std::filesystem::remove(Played());
    ASSERT_NO_FATAL_FAILURE(Start(c.args, c.env));
    desktop_test::Screenshot shot;
    ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
    program_->Signal(SIGTERM);
    ASSERT_EQ(program_->Wait(seconds(20)), 0) << Err();
    EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
    EXPECT_EQ(ToneWasPlayed(), c.tone);
    // Black again, so that the next run's picture is its own.
    for (const char* step : {"windowunmap", "windowmap"}) Tool({"xdotool", step, "--sync", given.Id()});
  }
}

TEST_F(HackSoundTest, ARunThatEndsItselfBeepsUnlessToldNotTo) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    std::filesystem::remove(Played());
    std::vector<std::string> args{"--window", "--frames", "30"};
    if (quiet) args.push_back("--no-sound");
    ASSERT_NO_FATAL_FAILURE(Start(args));
    ASSERT_EQ(program_->Wait(seconds(20)), 0) << Err();
    EXPECT_EQ(ToneWasPlayed(), !quiet);
  }
}

}  // namespace
