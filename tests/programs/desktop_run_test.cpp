// The quorvane program on a desktop (an Xvfb server of the test's own): the
// saver on the whole screen at the monitor's rate, Escape, the window hidden
// and shown again, the unpaced and windowed runs, each renderer a user may
// name, and the beep.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/close_window.h"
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

// The number after "FPS: " on the saver's last line, -1 without one.
int FramesPerSecond(const std::string& out) {
  const size_t at = out.rfind("FPS: ");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 5);
}

TEST(DesktopRun, WithoutADesktopItSaysSoInOneLineAndRunsOffscreen) {
  TempFolder config;
  const ProgramResult result = RunProgram(
      kProgram, {"--frames", "5"},
      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_CONFIG_HOME", config.path()},
       {"HOME", config.path()}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines(result.out).size(), 3u) << result.out;
  std::vector<std::string> said;
  for (const std::string& line : Lines(result.err)) {
    if (line.find("display") != std::string::npos) said.push_back(line);
  }
  ASSERT_EQ(said.size(), 1u) << result.err;
  EXPECT_NE(said[0].find("DISPLAY"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("running on the offscreen display"), std::string::npos) << said[0];
}

// A display the environment names and no server answers is a failure a
// script can see: one line naming it, status 1, no run anywhere else.
TEST(DesktopRun, ANamedDisplayThatCannotBeOpenedFailsWithOneLine) {
  const struct {
    const char* variable;
    const char* value;
    const char* named;  // how the line names it
  } cases[] = {
      {"DISPLAY", ":4711", "DISPLAY=:4711"},
      {"DISPLAY", "nohost.invalid:0", "DISPLAY=nohost.invalid:0"},
      {"WAYLAND_DISPLAY", "wayland-4711", "WAYLAND_DISPLAY=wayland-4711"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    TempFolder config;
    std::map<std::string, std::string> env{{"DISPLAY", ""},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"XDG_RUNTIME_DIR", config.path()},
                                           {"XDG_CONFIG_HOME", config.path()},
                                           {"HOME", config.path()}};
    env[c.variable] = c.value;
    const ProgramResult result = RunProgram(kProgram, {"--frames", "5"}, env);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "") << "the saver ran somewhere else";
    const std::vector<std::string> said = Lines(result.err);
    ASSERT_EQ(said.size(), 1u) << result.err;
    EXPECT_NE(said[0].find(c.named), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("--offscreen"), std::string::npos) << said[0];
  }
}

class DesktopRunTest : public program_test::DesktopProgramTest {
 protected:
  // The saver's window, once it is on screen.
  void WaitForTheWindow() {
    window_ = desktop_test::WaitForWindow(xvfb_.Display(), "Quorvane");
    ASSERT_NE(window_, "") << Err();
  }

  // Escape, as a person presses it; answers how long the program then took
  // to end, and its status in *status.
  Clock::duration PressEscapeAndWait(int* status) {
    Tool({"xdotool", "windowfocus", "--sync", window_});
    desktop_test::PressKey(xvfb_.Display(), "Escape");
    const auto pressed = Clock::now();
    *status = program_->Wait(seconds(20));
    return Clock::now() - pressed;
  }

  std::string window_;
};

TEST_F(DesktopRunTest, TheSaverFillsTheScreenAndEscapeEndsItAtTheMonitorsRate) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheWindow());
  // From the host's black window to the saver's own screen the desktop
  // window stays up, so the desktop never shows through in between.
  Screenshot shot;
  const auto deadline = Clock::now() + seconds(15);
  while ((shot = Shot()).Colours() < kManyColours && Clock::now() < deadline) {
    ASSERT_EQ(desktop_test::VisibleWindows(xvfb_.Display(), "Quorvane"),
              std::vector<std::string>{window_});
  }
  ASSERT_GE(shot.Colours(), kManyColours);
  EXPECT_EQ(shot.width, 1024);
  EXPECT_EQ(shot.height, 768);
  // Long enough that the whole seconds the rate is counted in are near the
  // real length of the run.
  std::this_thread::sleep_for(seconds(6));

  int status = -1;
  const Clock::duration took = PressEscapeAndWait(&status);
  EXPECT_EQ(status, 0) << Err();
  EXPECT_LT(took, seconds(1));
  const int rate = FramesPerSecond(Out());
  // Xvfb tells no refresh, so the display's retrace comes at 60 Hz.
  EXPECT_GE(rate, 45) << Out();
  EXPECT_LE(rate, 75) << Out();
}

TEST_F(DesktopRunTest, UnpacedTheFramesComeFarFasterInAWindowOfTheDisplaysSize) {
  ASSERT_NO_FATAL_FAILURE(Start({"--window", "--unpaced"}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheWindow());
  const desktop_test::ToolResult geometry =
      desktop_test::RunTool(xvfb_.Display(), {"xwininfo", "-id", window_});
  EXPECT_NE(geometry.out.find("Width: 640"), std::string::npos) << geometry.out;
  EXPECT_NE(geometry.out.find("Height: 480"), std::string::npos) << geometry.out;
  std::this_thread::sleep_for(seconds(3));

  int status = -1;
  PressEscapeAndWait(&status);
  EXPECT_EQ(status, 0) << Err();
  EXPECT_GT(FramesPerSecond(Out()), 4 * 60) << Out();
}

TEST_F(DesktopRunTest, AGeometryPlacesAndSizesTheWindow) {
  // On the test's 1024 x 768 screen, with no window manager to move them.
  struct Case {
    std::vector<std::string> args;
    int x, y, width, height;
  };
  const Case cases[] = {
      {{"--window", "-geometry", "300x200+10+20"}, 10, 20, 300, 200},
      {{"-window", "--geometry=300x200-0-0"}, 724, 568, 300, 200},
      {{"-geometry", "+5+6", "-window"}, 5, 6, 640, 480},
      {{"--window", "-geometry", "500x400"}, 262, 184, 500, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ASSERT_NO_FATAL_FAILURE(Start(c.args));
    ASSERT_NO_FATAL_FAILURE(WaitForTheWindow());
    const std::string info = desktop_test::RunTool(xvfb_.Display(), {"xwininfo", "-id", window_}).out;
    for (const auto& [field, value] : {std::pair{"Absolute upper-left X:  ", c.x},
                                       std::pair{"Absolute upper-left Y:  ", c.y},
                                       std::pair{"Width: ", c.width},
                                       std::pair{"Height: ", c.height}}) {
      EXPECT_NE(info.find(field + std::to_string(value) + "\n"), std::string::npos) << info;
    }
    Screenshot shot;
    ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
    int status = -1;
    PressEscapeAndWait(&status);
    EXPECT_EQ(status, 0) << Err();
  }
}

TEST_F(DesktopRunTest, HidingTheWindowAndShowingItAgainGivesTheSaverItsScreenBack) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheWindow());
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot));

  Tool({"xdotool", "windowunmap", "--sync", window_});
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(Shot().Colours(), 1u) << "the hidden window still shows";
  Tool({"xdotool", "windowmap", "--sync", window_});
  EXPECT_TRUE(WaitForTheEffect(&shot)) << "the shown window stays blank";
  std::this_thread::sleep_for(seconds(1));

  int status = -1;
  PressEscapeAndWait(&status);
  EXPECT_EQ(status, 0) << Err();
  EXPECT_GT(FramesPerSecond(Out()), 0) << Out();
}

TEST_F(DesktopRunTest, ClosingTheWindowEndsTheRunAsEscapeDoes) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "closing a window takes libx11-dev";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--window"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    ASSERT_NO_FATAL_FAILURE(Start(args));
    ASSERT_NO_FATAL_FAILURE(WaitForTheWindow());
    Screenshot shot;
    ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();

    ASSERT_TRUE(desktop_test::AskToClose(xvfb_.Display(), window_));
    const auto asked = Clock::now();
    EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
    // As promptly as a signal's Escape must end it.
    EXPECT_LT(Clock::now() - asked, program_test::kEndingGrace);
    // The effect's own ending: its frame rate line, as after Escape.
    EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
  }
}

// A renderer named in SDL_RENDER_DRIVER, as a cure for GPU trouble: SDL
// makes the window anew for GL's, and for the software renderer's picture
// on the GL path of its own. The saver in its window runs on, and its close
// box ends it as Escape does.
class DesktopRunRendererTest : public DesktopRunTest,
                               public testing::WithParamInterface<const char*> {
 protected:
  std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) const override {
    program_test::NameRenderer(GetParam(), &more);
    return DesktopRunTest::Env(std::move(more));
  }
};

TEST_P(DesktopRunRendererTest, TheWindowedSaverRunsOnAndItsCloseBoxEndsIt) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "closing a window takes libx11-dev";
  ASSERT_NO_FATAL_FAILURE(Start({"--window"}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheWindow());
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
  std::this_thread::sleep_for(milliseconds(1500));
  ASSERT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
  // The window as it is now, should SDL have made it anew.
  ASSERT_NO_FATAL_FAILURE(WaitForTheWindow());
  ASSERT_TRUE(desktop_test::AskToClose(xvfb_.Display(), window_));
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
  EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
}

INSTANTIATE_TEST_SUITE_P(EachRenderer, DesktopRunRendererTest,
                         testing::ValuesIn(program_test::kRenderers),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST_F(DesktopRunTest, TheBeepSoundsOnTheAudioDeviceAndIsSilentWithoutOne) {
  const std::string sound = captures_ / "beep.raw";
  ASSERT_NO_FATAL_FAILURE(
      Start({"--frames", "30"}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", sound}}));
  ASSERT_EQ(program_->Wait(seconds(30)), 0) << Err();
  // The device was opened as asked: 16-bit samples of this machine's order.
  const std::string raw = desktop_test::ReadFile(sound);
  int loudest = 0;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    int16_t sample = 0;
    std::memcpy(&sample, raw.data() + i, 2);
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(loudest, 3000) << raw.size() << " bytes of sound";

  // The settings and images are in place now, so a quiet run says nothing.
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    ASSERT_NO_FATAL_FAILURE(Start({"--frames", "30"}, {{"SDL_AUDIODRIVER", driver}}));
    EXPECT_EQ(program_->Wait(seconds(30)), 0);
    EXPECT_EQ(Err(), "");
    EXPECT_EQ(Lines(Out()).size(), 3u) << Out();
  }
}

}  // namespace
