#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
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

// How the picture is shown, in words: "fill", "smooth", both or neither.
std::string Shown(const Options& options) {
  return std::string(options.fill ? "fill" : "") + (options.fill && options.smooth ? " " : "") +
         (options.smooth ? "smooth" : "");
}

TEST(ParseCommandLine, TakesHowThePictureIsShown) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, ""},
      {{"--fill"}, "fill"},
      {{"-smooth"}, "smooth"},
      {{"-root", "-fill", "-smooth"}, "fill smooth"},
      {{"--window", "--smooth", "--fill", "--geometry", "1080x1920"}, "fill smooth"},
      {{"--window-id", "5", "--fill"}, "fill"},
  };
  for (const auto& [args, shown] : cases) {
    const Command command = ParseCommandLine(args);
    const std::string given = testing::PrintToString(args);
    EXPECT_EQ(command.reading.outcome, CommandOutcome::kGo) << given << command.reading.error;
    EXPECT_EQ(Shown(command.options), shown) << given;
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

TEST(UsageText, NamesEveryOptionTheSettingsFileAndTheExitStatuses) {
  const std::string text = UsageText();
  for (const char* part : {"--offscreen", "--window", "--unpaced", "--frames N", "--help", "--version", "run",
                           "Quorvane/Blur.settings", "XDG_CONFIG_HOME", "Exit status", "--root",
                           "--window-id ID", "--fps", "--palpower X", "--particles N",
                           "XSCREENSAVER_WINDOW", "SIGTERM", "130", "config", "record",
                           "--delay US", "0 to 1000000", "--no-sound", "one dash", "-root",
                           "-window-id ID", "with or without --root", "makes no sound",
                           "--fill", "--smooth"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

// The one-dash spellings are said after the list; a row added to the table
// is named there too.
TEST(UsageText, NamesEveryOptionWithOneDashAsWell) {
  Options unused;
  std::string text = UsageText();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  for (const OptionRow& row : RunSyntax(&unused).options) {
    std::string spelled = std::string(row.name).substr(1);
    if (!row.valueName.empty()) spelled += " " + row.valueName;
    SCOPED_TRACE(spelled);
    const bool listed = text.find(" " + spelled + ",") != std::string::npos ||
                        text.find(" " + spelled + ".") != std::string::npos;
    EXPECT_TRUE(listed) << text;
  }
}

}  // namespace
}  // namespace quorvane
