// quorvane ended as XScreenSaver and a terminal end it, by SIGTERM and
// SIGINT, and the settings a hack's dialog passes on its command line.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

using program_test::kProgram;
using std::chrono::seconds;

class HackSignalTest : public program_test::ProgramTest {};

TEST_F(HackSignalTest, SigtermAndSigintEndTheRunAsEscapeWithinTheGrace) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ASSERT_NO_FATAL_FAILURE(StartTimedOffscreenRun());
    program_->Signal(signal);
    // Status 0: it ended within the grace, not cut short after it.
    EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
    EXPECT_EQ(Err().find(program_test::kGraceOver), std::string::npos) << Err();
    // The normal end: the credit line and the frame rate after the banner.
    ExpectOnlyTheSaversLines(Out());
  }
}

TEST_F(HackSignalTest, ASecondSignalWhileTheRunEndsStopsTheProcessAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartTimedOffscreenRun());
  // Both are waiting when the process goes on: the first one taken presses
  // Escape, the other one right after ends the process hard.
  program_->Signal(SIGSTOP);
  program_->Signal(SIGTERM);
  program_->Signal(SIGINT);
  program_->Signal(SIGCONT);
  const int status = program_->Wait(seconds(10));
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
      // The frame-rate slider's option, as a hack's command line spells it.
      {{"-root", "-delay", "-1"}, {}, "invalid value '-1' for -delay: give a whole number"},
      {{"-root", "-delay", "1000001"}, {}, "invalid value '1000001' for -delay"},
      {{"-window-id", "0x400001", "-delay", "fast"}, {}, "invalid value 'fast' for -delay"},
      {{"-root", "-delay"}, {}, "option -delay needs a value"},
      {{"-delay", "5", "-unpaced"}, {}, "cannot go with --unpaced"},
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
