#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

struct GoodCase {
  std::vector<std::string> args;
  Action action;
  bool offscreen;
  std::optional<int32_t> frames;
};

TEST(ParseCommandLine, AcceptsTheDocumentedForms) {
  const GoodCase cases[] = {
      {{}, Action::kRun, false, std::nullopt},
      {{"run"}, Action::kRun, false, std::nullopt},
      {{"--offscreen"}, Action::kRun, true, std::nullopt},
      {{"run", "--offscreen", "--frames", "120"}, Action::kRun, true, 120},
      {{"--frames", "1"}, Action::kRun, false, 1},
      {{"--frames=2000000000"}, Action::kRun, false, 2000000000},
      {{"--frames", "7", "run"}, Action::kRun, false, 7},
      {{"--help"}, Action::kHelp, false, std::nullopt},
      {{"-h"}, Action::kHelp, false, std::nullopt},
      {{"--version"}, Action::kVersion, false, std::nullopt},
      {{"--version", "--help"}, Action::kHelp, false, std::nullopt},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.options.offscreen, c.offscreen);
    EXPECT_EQ(command.options.frames, c.frames);
    EXPECT_TRUE(command.error.empty());
  }
}

TEST(ParseCommandLine, TakesTheDesktopOptions) {
  struct Case {
    std::vector<std::string> args;
    bool window;
    bool unpaced;
  };
  const Case cases[] = {
      {{}, false, false},
      {{"--window"}, true, false},
      {{"run", "--unpaced"}, false, true},
      {{"--unpaced", "--window", "--frames", "9"}, true, true},
      {{"--offscreen", "--unpaced"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    EXPECT_EQ(command.action, Action::kRun);
    EXPECT_EQ(command.options.window, c.window);
    EXPECT_EQ(command.options.unpaced, c.unpaced);
  }
}

TEST(ParseCommandLine, TakesTheHackOptionsAndTheOverrides) {
  struct Case {
    std::vector<std::string> args;
    bool root;
    std::optional<uint32_t> windowId;
    bool fps;
    std::optional<float> palpower;
    std::optional<int32_t> particles;
  };
  const Case cases[] = {
      {{"--root"}, true, std::nullopt, false, std::nullopt, std::nullopt},
      {{"--window-id", "0x2a00007"}, false, 0x2a00007u, false, std::nullopt, std::nullopt},
      {{"--window-id=44040199", "--fps"}, false, 44040199u, true, std::nullopt, std::nullopt},
      {{"--window-id", "0XFFFFFFFF"}, false, 0xffffffffu, false, std::nullopt, std::nullopt},
      {{"run", "--palpower", "2.5", "--particles", "0"}, false, std::nullopt, false, 2.5f, 0},
      {{"--palpower=5", "--particles=1000", "--root"}, true, std::nullopt, false, 5.0f, 1000},
      {{"--palpower", "1.00"}, false, std::nullopt, false, 1.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    ASSERT_EQ(command.action, Action::kRun) << command.error;
    EXPECT_EQ(command.options.root, c.root);
    EXPECT_EQ(command.options.windowId, c.windowId);
    EXPECT_EQ(command.options.fps, c.fps);
    EXPECT_EQ(command.options.palpower, c.palpower);
    EXPECT_EQ(command.options.particles, c.particles);
  }
}

// The messagePart need only occur somewhere in the error, so a row can pin the whole explanation
// or just the words that matter to it.
struct BadCase {
  std::vector<std::string> args;
  std::string messagePart;
};

TEST(ParseCommandLine, RefusesWrongOptionsAndValuesWithAClearMessage) {
  const BadCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"walk"}, "unexpected argument 'walk'"},
      {{"run", "run"}, "unexpected argument 'run'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "invalid frame count '0'"},
      {{"--frames", "-5"}, "invalid frame count '-5'"},
      {{"--frames", "x"}, "invalid frame count 'x'"},
      {{"--frames", ""}, "invalid frame count ''"},
      {{"--frames="}, "invalid frame count ''"},
      {{"--frames", "12abc"}, "invalid frame count '12abc'"},
      {{"--frames", " 12"}, "invalid frame count ' 12'"},
      {{"--frames", "+12"}, "invalid frame count '+12'"},
      {{"--frames", "1.5"}, "invalid frame count '1.5'"},
      {{"--frames", "2000000001"}, "invalid frame count '2000000001'"},
      {{"--frames", "99999999999999999999999"}, "invalid frame count '99999999999999999999999'"},
      {{"--window", "--offscreen"}, "cannot go with --offscreen"},
      {{"--window-id"}, "--window-id needs a value"},
      {{"--window-id", "0"}, "invalid window id '0'"},
      {{"--window-id", "0x"}, "invalid window id '0x'"},
      {{"--window-id", "-5"}, "invalid window id '-5'"},
      {{"--window-id", "0x-5"}, "invalid window id '0x-5'"},
      {{"--window-id", "0x100000000"}, "invalid window id '0x100000000'"},
      {{"--window-id", "12z"}, "invalid window id '12z'"},
      {{"--palpower", "5.01"}, "invalid value '5.01' for --palpower"},
      {{"--palpower", "1e0"}, "invalid value '1e0' for --palpower"},
      {{"--palpower", "inf"}, "invalid value 'inf' for --palpower"},
      {{"--particles", "2.5"}, "invalid value '2.5' for --particles"},
      {{"--particles="}, "invalid value '' for --particles"},
      {{"--root", "--window-id", "5"}, "give --root or --window-id, not both"},
      {{"--root", "--window"}, "cannot go with --window"},
      {{"--window-id", "5", "--offscreen"}, "cannot go with --offscreen"},
      {{"--fps", "--offscreen"}, "cannot go with --offscreen"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    EXPECT_EQ(command.action, Action::kUsageError);
    EXPECT_NE(command.error.find(c.messagePart), std::string::npos) << command.error;
    EXPECT_EQ(command.error.find('\n'), std::string::npos);
  }
}

TEST(UsageText, NamesEveryOptionTheSettingsFileAndTheExitStatuses) {
  const std::string text = UsageText();
  for (const char* part : {"--offscreen", "--window", "--unpaced", "--frames N", "--help", "--version", "run",
                           "Quorvane/Blur.settings", "XDG_CONFIG_HOME", "Exit status", "--root",
                           "--window-id ID", "--fps", "--palpower X", "--particles N",
                           "XSCREENSAVER_WINDOW", "SIGTERM", "130", "config", "record"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace quorvane
