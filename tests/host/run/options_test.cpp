#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace quorvane {
namespace {

struct GoodCase {
  std::vector<std::string> args;
  CommandOutcome action;
  bool offscreen;
  std::optional<int32_t> frames;
};

TEST(ParseCommandLine, AcceptsTheDocumentedForms) {
  const GoodCase cases[] = {
      {{}, CommandOutcome::kGo, false, std::nullopt},
      {{"run"}, CommandOutcome::kGo, false, std::nullopt},
      {{"--offscreen"}, CommandOutcome::kGo, true, std::nullopt},
      {{"run", "--offscreen", "--frames", "120"}, CommandOutcome::kGo, true, 120},
      {{"--frames", "1"}, CommandOutcome::kGo, false, 1},
      {{"--frames=2000000000"}, CommandOutcome::kGo, false, 2000000000},
      {{"--frames", "7", "run"}, CommandOutcome::kGo, false, 7},
      {{"--help"}, CommandOutcome::kHelp, false, std::nullopt},
      {{"-h"}, CommandOutcome::kHelp, false, std::nullopt},
      {{"--version"}, CommandOutcome::kVersion, false, std::nullopt},
      {{"--version", "--help"}, CommandOutcome::kHelp, false, std::nullopt},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    EXPECT_EQ(command.reading.outcome, c.action);
    EXPECT_EQ(command.options.offscreen, c.offscreen);
    EXPECT_EQ(command.options.frames, c.frames);
    EXPECT_TRUE(command.reading.error.empty());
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
    EXPECT_EQ(command.reading.outcome, CommandOutcome::kGo);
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
      // XScreenSaver's preview adds the window to the hack's own --root.
      {{"--root", "--window-id", "5"}, true, 5u, false, std::nullopt, std::nullopt},
      {{"-window-id", "0x2a00007", "-root"}, true, 0x2a00007u, false, std::nullopt, std::nullopt},
      {{"-root", "-fps", "-palpower", "2", "-particles=9"}, true, std::nullopt, true, 2.0f, 9},
      // A host's slider writes its own decimals: rounded to the panel's
      // hundredths by the digits given, half up.
      {{"-palpower", "4.803"}, false, std::nullopt, false, 4.8f, std::nullopt},
      {{"--palpower", "2.345"}, false, std::nullopt, false, 2.35f, std::nullopt},
      {{"--palpower", "2.3449999"}, false, std::nullopt, false, 2.34f, std::nullopt},
      {{"--palpower", "4.9996"}, false, std::nullopt, false, 5.0f, std::nullopt},
      {{"--palpower", "1.0049"}, false, std::nullopt, false, 1.0f, std::nullopt},
      {{"--palpower", "3.14159265358979323846264338327950288"}, false, std::nullopt, false, 3.14f,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    ASSERT_EQ(command.reading.outcome, CommandOutcome::kGo) << command.reading.error;
    EXPECT_EQ(command.options.root, c.root);
    EXPECT_EQ(command.options.windowId, c.windowId);
    EXPECT_EQ(command.options.fps, c.fps);
    EXPECT_EQ(command.options.palpower, c.palpower);
    EXPECT_EQ(command.options.particles, c.particles);
  }
}

TEST(ParseCommandLine, TakesTheOptionsEveryXProgramTakes) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> display;
    std::optional<standin::WindowGeometry> geometry;
    bool fps;
  };
  using G = standin::WindowGeometry;
  const Case cases[] = {
      {{"-display", ":1.1"}, ":1.1", std::nullopt, false},
      {{"--display=host:0"}, "host:0", std::nullopt, false},
      {{"-window", "-geometry", "800x600"}, std::nullopt, G{true, 800, 600}, false},
      {{"-geometry", "=800x600+10+20"}, std::nullopt, G{true, 800, 600, true, 10, 20}, false},
      {{"-geometry", "320X200-0-5"}, std::nullopt, G{true, 320, 200, true, 0, 5, true, true}, false},
      {{"-geometry", "+7-9"}, std::nullopt, G{false, 0, 0, true, 7, 9, false, true}, false},
      {{"-geometry", "32767x1+32767+0"}, std::nullopt, G{true, 32767, 1, true, 32767, 0}, false},
      {{"-root", "-visual", "default", "-install", "-mono"}, std::nullopt, std::nullopt, false},
      {{"-visual", "0x21"}, std::nullopt, std::nullopt, false},
      // Of -fps and -no-fps the one given last holds.
      {{"-fps", "-no-fps"}, std::nullopt, std::nullopt, false},
      {{"--no-fps", "--fps"}, std::nullopt, std::nullopt, true},
      {{"--no-fps", "--offscreen"}, std::nullopt, std::nullopt, false},
  };
  const auto same = [](const std::optional<G>& a, const std::optional<G>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return std::tie(a->sized, a->width, a->height, a->placed, a->x, a->y, a->fromRight,
                    a->fromBottom) == std::tie(b->sized, b->width, b->height, b->placed, b->x,
                                               b->y, b->fromRight, b->fromBottom);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    ASSERT_EQ(command.reading.outcome, CommandOutcome::kGo) << command.reading.error;
    EXPECT_EQ(command.options.display, c.display);
    EXPECT_TRUE(same(command.options.geometry, c.geometry));
    EXPECT_EQ(command.options.fps, c.fps);
  }
}

TEST(ParseCommandLine, OneDashNamesTheSameOptionsAsTwo) {
  // Each pair reads the same; the options are compared whole.
  struct Case {
    std::vector<std::string> oneDash;
    std::vector<std::string> twoDashes;
  };
  const Case cases[] = {
      {{"-root"}, {"--root"}},
      {{"-window-id", "0x2a00007"}, {"--window-id", "0x2a00007"}},
      {{"-window-id=44040199"}, {"--window-id=44040199"}},
      {{"-fps", "-root"}, {"--fps", "--root"}},
      {{"-delay", "20000"}, {"--delay", "20000"}},
      {{"-delay=0"}, {"--delay=0"}},
      {{"-no-sound", "-window"}, {"--no-sound", "--window"}},
      {{"-offscreen", "-frames", "7"}, {"--offscreen", "--frames", "7"}},
      {{"run", "-unpaced"}, {"run", "--unpaced"}},
      {{"-palpower", "3.5", "--particles", "10"}, {"--palpower", "3.5", "-particles", "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.oneDash));
    const Command one = ParseCommandLine(c.oneDash);
    const Command two = ParseCommandLine(c.twoDashes);
    ASSERT_EQ(one.reading.outcome, CommandOutcome::kGo) << one.reading.error;
    ASSERT_EQ(two.reading.outcome, CommandOutcome::kGo) << two.reading.error;
    const Options& a = one.options;
    const Options& b = two.options;
    EXPECT_EQ(std::tie(a.offscreen, a.window, a.unpaced, a.frames, a.root, a.windowId, a.fps,
                       a.delay, a.noSound, a.palpower, a.particles),
              std::tie(b.offscreen, b.window, b.unpaced, b.frames, b.root, b.windowId, b.fps,
                       b.delay, b.noSound, b.palpower, b.particles));
  }
  EXPECT_EQ(ParseCommandLine({"-help"}).reading.outcome, CommandOutcome::kHelp);
  EXPECT_EQ(ParseCommandLine({"-version"}).reading.outcome, CommandOutcome::kVersion);
}

TEST(ParseCommandLine, TakesTheDelayAndTheSilence) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int32_t> delay;
    bool noSound;
  };
  const Case cases[] = {
      {{}, std::nullopt, false},
      {{"--delay", "0"}, 0, false},
      {{"-delay", "20000", "--window"}, 20000, false},
      {{"--delay=1000000", "--no-sound"}, 1000000, true},
      {{"--no-sound", "--offscreen"}, std::nullopt, true},
      {{"-root", "-delay", "10000", "-no-sound"}, 10000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    ASSERT_EQ(command.reading.outcome, CommandOutcome::kGo) << command.reading.error;
    EXPECT_EQ(command.options.delay, c.delay);
    EXPECT_EQ(command.options.noSound, c.noSound);
  }
}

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
      {{"--frames", "0"}, "invalid value \'0\' for --frames"},
      {{"--frames", "-5"}, "invalid value \'-5\' for --frames"},
      {{"--frames", "x"}, "invalid value \'x\' for --frames"},
      {{"--frames", ""}, "invalid value \'\' for --frames"},
      {{"--frames="}, "invalid value \'\' for --frames"},
      {{"--frames", "12abc"}, "invalid value \'12abc\' for --frames"},
      {{"--frames", " 12"}, "invalid value \' 12\' for --frames"},
      {{"--frames", "+12"}, "invalid value \'+12\' for --frames"},
      {{"--frames", "1.5"}, "invalid value \'1.5\' for --frames"},
      {{"--frames", "2000000001"}, "invalid value \'2000000001\' for --frames"},
      {{"--frames", "99999999999999999999999"}, "invalid value \'99999999999999999999999\' for --frames"},
      {{"--window", "--offscreen"}, "cannot go with --offscreen"},
      {{"--window-id"}, "--window-id needs a value"},
      {{"--window-id", "0"}, "invalid value \'0\' for --window-id"},
      {{"--window-id", "0x"}, "invalid value \'0x\' for --window-id"},
      {{"--window-id", "-5"}, "invalid value \'-5\' for --window-id"},
      {{"--window-id", "0x-5"}, "invalid value \'0x-5\' for --window-id"},
      {{"--window-id", "0x100000000"}, "invalid value \'0x100000000\' for --window-id"},
      {{"--window-id", "12z"}, "invalid value \'12z\' for --window-id"},
      {{"--palpower", "5.01"}, "invalid value '5.01' for --palpower"},
      // Past an end as given, though it would round to it.
      {{"--palpower", "5.001"}, "invalid value '5.001' for --palpower"},
      {{"--palpower", "0.9999"}, "invalid value '0.9999' for --palpower"},
      {{"--palpower", "4.8."}, "invalid value '4.8.' for --palpower"},
      {{"--palpower", "1e0"}, "invalid value '1e0' for --palpower"},
      {{"--palpower", "inf"}, "invalid value 'inf' for --palpower"},
      {{"--particles", "2.5"}, "invalid value '2.5' for --particles"},
      {{"--particles="}, "invalid value '' for --particles"},
      {{"-root", "--root"}, "option --root is given twice"},
      {{"-root", "-root"}, "option -root is given twice"},
      {{"--fps", "-fps"}, "option -fps is given twice"},
      {{"-window-id", "5", "--window-id=6"}, "option --window-id is given twice"},
      {{"-window-id", "-root"}, "option -window-id needs a value"},
      {{"-frames", "--root"}, "option -frames needs a value"},
      {{"-fps=1"}, "option -fps takes no value"},
      {{"-no-sound=yes"}, "option -no-sound takes no value"},
      {{"-bogus"}, "unknown option '-bogus'"},
      {{"---root"}, "unknown option '---root'"},
      {{"-window-id", "-5"}, "invalid value '-5' for -window-id"},
      {{"--delay"}, "option --delay needs a value"},
      {{"-delay"}, "option -delay needs a value"},
      {{"-delay", "-1"}, "invalid value '-1' for -delay: give a whole number from 0 to 1000000"},
      {{"--delay", "1000001"}, "invalid value '1000001' for --delay: give a whole number from 0 to 1000000"},
      {{"--delay", "1.5"}, "invalid value '1.5' for --delay"},
      {{"--delay", "20ms"}, "invalid value '20ms' for --delay"},
      {{"-delay="}, "invalid value '' for -delay"},
      {{"--delay", "100", "--unpaced"}, "--delay paces the frames and cannot go with --unpaced"},
      {{"--offscreen", "-delay", "0"}, "--delay paces the desktop display and cannot go with --offscreen"},
      {{"--root", "--window"}, "cannot go with --window"},
      {{"--window-id", "5", "--offscreen"}, "cannot go with --offscreen"},
      {{"--fps", "--offscreen"}, "cannot go with --offscreen"},
      {{"-geometry", "0x5"}, "invalid value '0x5' for -geometry: give a window geometry"},
      {{"-geometry", "10x"}, "invalid value '10x' for -geometry"},
      {{"-geometry", "x10"}, "invalid value 'x10' for -geometry"},
      {{"-geometry", "800x600+1"}, "invalid value '800x600+1' for -geometry"},
      {{"-geometry", "800x600+1+2+3"}, "invalid value '800x600+1+2+3' for -geometry"},
      {{"-geometry", "800x600 "}, "invalid value '800x600 ' for -geometry"},
      {{"-geometry", "32768x10"}, "invalid value '32768x10' for -geometry"},
      {{"-geometry", "="}, "invalid value '=' for -geometry"},
      {{"-geometry="}, "invalid value '' for -geometry"},
      {{"-geometry", "big"}, "invalid value 'big' for -geometry"},
      {{"-display"}, "option -display needs a value"},
      {{"-visual"}, "option -visual needs a value"},
      {{"-install=yes"}, "option -install takes no value"},
      {{"-mono", "--mono"}, "option --mono is given twice"},
      {{"-no-fps", "-no-fps"}, "option -no-fps is given twice"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = ParseCommandLine(c.args);
    EXPECT_EQ(command.reading.outcome, CommandOutcome::kWrong);
    EXPECT_NE(command.reading.error.find(c.messagePart), std::string::npos) << command.reading.error;
    EXPECT_EQ(command.reading.error.find('\n'), std::string::npos);
  }
}

TEST(UsageText, NamesEveryOptionTheSettingsFileAndTheExitStatuses) {
  const std::string text = UsageText();
  for (const char* part : {"--offscreen", "--window", "--unpaced", "--frames N", "--help", "--version", "run",
                           "Quorvane/Blur.settings", "XDG_CONFIG_HOME", "Exit status", "--root",
                           "--window-id ID", "--fps", "--palpower X", "--particles N",
                           "XSCREENSAVER_WINDOW", "SIGTERM", "130", "config", "record",
                           "--delay US", "0 to 1000000", "--no-sound", "one dash", "-root",
                           "-window-id ID", "with or without --root", "makes no sound"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace quorvane
