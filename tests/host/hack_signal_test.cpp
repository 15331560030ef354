// quorvane ended as XScreenSaver and a terminal end it, by SIGTERM and
// SIGINT, and the settings a hack's dialog passes on its command line.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

using desktop_test::Clock;
using desktop_test::Process;
using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

class HackSignalTest : public testing::Test {
 protected:
  std::map<std::string, std::string> Env() const {
    return {{"XDG_CONFIG_HOME", config_.path()},
            {"HOME", config_.path()},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"XSCREENSAVER_WINDOW", ""}};
  }

  // A timed offscreen run, once it has its display and draws.
  void StartTimedRun() {
    saver_ = std::make_unique<Process>(std::vector<std::string>{kProgram, "--offscreen"}, Env(),
                                       captures_ / "out", captures_ / "err");
    ASSERT_TRUE(saver_->Started());
    const auto deadline = Clock::now() + seconds(20);
    while (Err().find("for 5 seconds") == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_NE(Err().find("for 5 seconds"), std::string::npos) << Err();
    std::this_thread::sleep_for(milliseconds(300));
  }

  std::string Out() const { return desktop_test::ReadFile(captures_ / "out"); }
  std::string Err() const { return desktop_test::ReadFile(captures_ / "err"); }

  TempFolder config_;
  TempFolder captures_;
  std::unique_ptr<Process> saver_;
};

TEST_F(HackSignalTest, SigtermAndSigintEndTheRunAsEscapeWithinASecond) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ASSERT_NO_FATAL_FAILURE(StartTimedRun());
    saver_->Signal(signal);
    const auto sent = Clock::now();
    EXPECT_EQ(saver_->Wait(seconds(10)), 0) << Err();
    EXPECT_LT(Clock::now() - sent, seconds(1) * QUORVANE_TEST_TIME_SCALE);
    // The normal end: the credit line and the frame rate after the banner.
    const std::vector<std::string> lines = Lines(Out());
    ASSERT_EQ(lines.size(), 3u) << Out();
    EXPECT_EQ(lines[2].rfind("FPS: ", 0), 0u) << lines[2];
  }
}

TEST_F(HackSignalTest, ASecondSignalWhileTheRunEndsStopsTheProcessAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartTimedRun());
  // Both are waiting when the process goes on: the first one taken presses
  // Escape, the other one right after ends the process hard.
  saver_->Signal(SIGSTOP);
  saver_->Signal(SIGTERM);
  saver_->Signal(SIGINT);
  saver_->Signal(SIGCONT);
  const int status = saver_->Wait(seconds(10));
  EXPECT_TRUE(status == 128 + SIGINT || status == 128 + SIGTERM) << status << Err();
}

TEST_F(HackSignalTest, OverridesApplyToThisRunOnlyAndAreNeverStored) {
  const std::string settings = config_ / "Quorvane/Blur.settings";
  ProgramResult fresh =
      RunProgram(kProgram, {"--offscreen", "--frames", "5", "--palpower", "4.5", "--particles", "7"},
                 Env());
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  // The first run leaves the defaults to edit, not what this run was given.
  const std::string text = ReadTextFile(settings);
  EXPECT_NE(text.find("\npalpower float 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nnum_p int32 250\n"), std::string::npos) << text;

  const std::string mine = "palpower float 2.5\nnum_p int32 40\n";
  WriteTextFile(settings, mine);
  ProgramResult stored =
      RunProgram(kProgram, {"--offscreen", "--frames", "5", "--particles=1000"}, Env());
  ASSERT_EQ(stored.status, 0) << stored.err;
  EXPECT_EQ(ReadTextFile(settings), mine);
}

TEST_F(HackSignalTest, AWrongOverrideOrWindowIsOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string said;
  };
  const Case cases[] = {
      {{"--palpower", "0.5"}, {}, "invalid value '0.5' for --palpower"},
      {{"--palpower", "nan"}, {}, "invalid value 'nan' for --palpower"},
      {{"--particles", "1001"}, {}, "invalid value '1001' for --particles"},
      {{"--particles", "-1"}, {}, "invalid value '-1' for --particles"},
      {{"--window-id", "window"}, {}, "invalid value 'window' for --window-id"},
      {{"--root"}, {{"XSCREENSAVER_WINDOW", "0xzz"}}, "in XSCREENSAVER_WINDOW"},
      // No X display to find the window on.
      {{"--window-id", "0x400001"}, {}, "cannot draw into the window"},
      {{"--root"}, {}, "cannot draw into the window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::map<std::string, std::string> env = Env();
    for (const auto& [name, value] : c.env) env[name] = value;
    ProgramResult result = RunProgram(kProgram, c.args, env);
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> said = Lines(result.err);
    ASSERT_GE(said.size(), 1u);
    EXPECT_NE(said[0].find(c.said), std::string::npos) << result.err;
    EXPECT_EQ(said.size(), 1u) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
