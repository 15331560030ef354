// The same wrong command lines given to every command: each is refused in
// one line worded the same way, with status 2, before anything starts;
// --help and --version answer in every command with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

using Words = std::vector<std::string>;

// What each command needs to be valid, and an option of it that takes a
// number, with a good value, one that is no number and one out of range.
struct CommandShape {
  std::string name;  // empty for the plain run
  Words valid;
  std::string number;
  std::string good;
  std::string outOfRange;
};

struct Case {
  std::string what;
  Words args;     // after the command's name and its valid words
  std::string said;  // the whole line on standard error, without the hint
};

// The plain run and "run" share one help text.
std::string Hint(const CommandShape& command) {
  return command.name.empty() || command.name == "run" ? "; see 'quorvane --help'"
                              : "; see 'quorvane " + command.name + " --help'";
}

std::vector<Case> CasesFor(const CommandShape& c) {
  const std::string& n = c.number;
  return {
      {"missing value at the end", {n}, "option " + n + " needs a value"},
      {"missing value before an option", {n, "--bogus"}, "option " + n + " needs a value"},
      {"given twice", {n, c.good, n + "=" + c.good}, "option " + n + " is given twice"},
      {"unknown option", {"--bogus"}, "unknown option '--bogus'"},
      {"unknown option with a value", {"--bogus=3"}, "unknown option '--bogus'"},
      {"a single dash", {"-z"}, "unknown option '-z'"},
      {"a bare word", {"walk"}, "unexpected argument 'walk'"},
      {"not a number", {n, "12abc"}, "invalid value '12abc' for " + n + ": give "},
      {"not a number after =", {n + "=x"}, "invalid value 'x' for " + n + ": give "},
      {"a sign", {n, "-5"}, "invalid value '-5' for " + n + ": give "},
      {"out of range", {n, c.outOfRange}, "invalid value '" + c.outOfRange + "' for " + n + ": give "},
  };
}

class CommandLineTable : public testing::Test {
 protected:
  ProgramResult Run(const CommandShape& command, const Words& tail) {
    Words args;
    if (!command.name.empty()) args.push_back(command.name);
    args.insert(args.end(), command.valid.begin(), command.valid.end());
    args.insert(args.end(), tail.begin(), tail.end());
    return RunProgram(kProgram, args,
                      {{"XDG_CONFIG_HOME", config_.path()},
                       {"HOME", config_.path()},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""}});
  }

  std::vector<CommandShape> Commands() const {
    return {
        {"", {}, "--frames", "3", "2000000001"},
        // The run's options, spelled as XScreenSaver's hacks spell theirs.
        {"", {}, "-frames", "3", "2000000001"},
        {"run", {}, "-delay", "20000", "1000001"},
        {"run", {}, "--particles", "9", "1001"},
        {"record", {"--out", config_ / "clip.gif"}, "--frames", "3", "1000001"},
        {"bench", {}, "--seconds", "1", "3601"},
    };
  }

  TempFolder config_;
};

TEST_F(CommandLineTable, EveryCommandRefusesTheSameMistakesInTheSameWords) {
  for (const CommandShape& command : Commands()) {
    for (const Case& c : CasesFor(command)) {
      SCOPED_TRACE("'" + command.name + "': " + c.what + " " + testing::PrintToString(c.args));
      const ProgramResult result = Run(command, c.args);
      EXPECT_EQ(result.status, 2) << result.err;
      EXPECT_EQ(result.out, "");
      ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
      const std::string line = Lines(result.err)[0];
      EXPECT_EQ(line.rfind("quorvane: " + c.said, 0), 0u) << line;
      EXPECT_EQ(line.substr(line.size() - Hint(command).size()), Hint(command)) << line;
    }
  }
  // Nothing ran, so nothing was written.
  EXPECT_FALSE(std::filesystem::exists(config_ / "Quorvane"));
}

TEST_F(CommandLineTable, OneDashIsTheRunsOwnAndNamesTheSameOption) {
  struct Spelling {
    std::string command;
    Words args;
    std::string said;
  };
  const Spelling cases[] = {
      {"", {"-root", "--root"}, "option --root is given twice"},
      {"run", {"--fps", "-fps"}, "option -fps is given twice"},
      {"", {"-frames", "2", "-offscreen", "--frames=3"}, "option --frames is given twice"},
      {"", {"-window-id", "-root"}, "option -window-id needs a value"},
      {"", {"-fps=no"}, "option -fps takes no value"},
      // The other commands keep their two dashes.
      {"record", {"--out", config_ / "clip.gif", "-frames", "3"}, "unknown option '-frames'"},
      {"bench", {"-seconds", "1"}, "unknown option '-seconds'"},
      {"config", {"-show"}, "unknown option '-show'"},
  };
  for (const Spelling& c : cases) {
    SCOPED_TRACE(c.command + " " + testing::PrintToString(c.args));
    const CommandShape command{c.command, {}, "", "", ""};
    const ProgramResult result = Run(command, c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quorvane: " + c.said + Hint(command) + "\n");
  }
}

TEST_F(CommandLineTable, ConfigRefusesTheSameMistakesInTheSameWords) {
  const CommandShape config{"config", {}, "--set", "num_p=3", ""};
  const std::string hint = Hint(config);
  const std::vector<Case> cases = {
      {"missing value", {"--set"}, "option --set needs a value"},
      {"missing value before an option", {"--set", "--show"}, "option --set needs a value"},
      {"given twice", {"--show", "--show"}, "option --show is given twice"},
      {"a value to a flag", {"--show=yes"}, "option --show takes no value"},
      {"unknown option", {"--bogus"}, "unknown option '--bogus'"},
      {"a bare word", {"walk"}, "unexpected argument 'walk'"},
      {"not a number", {"--set", "num_p=12abc"}, "invalid value '12abc' for num_p: give "},
      {"a sign", {"--set=num_p=-5"}, "invalid value '-5' for num_p: give "},
      {"out of range", {"--set", "num_p=1001"}, "invalid value '1001' for num_p: give "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + " " + testing::PrintToString(c.args));
    const ProgramResult result = Run(config, c.args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(Lines(result.err)[0].rfind("quorvane: " + c.said, 0), 0u) << result.err;
    EXPECT_NE(result.err.find(hint + "\n"), std::string::npos) << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(config_ / "Quorvane"));
}

TEST_F(CommandLineTable, TheSettingsTakeTheSameValuesAsOverridesAndInConfig) {
  struct Setting {
    std::string command;
    Words args;
    std::string said;
  };
  const std::string gif = config_ / "clip.gif";
  const Setting cases[] = {
      {"", {"--palpower", "5.001"}, "invalid value '5.001' for --palpower: give the contrast from 1.00 to 5.00"},
      {"record", {"--out", gif, "--frames", "1", "--palpower", "0.995"}, "invalid value '0.995' for --palpower: give the contrast from 1.00 to 5.00"},
      {"config", {"--set", "palpower=5.001"}, "invalid value '5.001' for palpower: give the contrast from 1.00 to 5.00"},
      {"", {"--particles", "1001"}, "invalid value '1001' for --particles: give the number of static particles from 0 to 1000, a whole number"},
      {"record", {"--out", gif, "--frames", "1", "--particles", "2.5"}, "invalid value '2.5' for --particles: give the number of static particles from 0 to 1000, a whole number"},
      {"bench", {"--particles", "1001"}, "invalid value '1001' for --particles: give the number of static particles from 0 to 1000, a whole number"},
      {"config", {"--set", "num_p=1001"}, "invalid value '1001' for num_p: give the number of static particles from 0 to 1000, a whole number"},
  };
  for (const Setting& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandShape command{c.command, {}, "", "", ""};
    const ProgramResult result = Run(command, c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "quorvane: " + c.said + Hint(command) + "\n");
  }
}

TEST_F(CommandLineTable, AContrastWithAHostsDecimalsIsRoundedToThePanelsStepsInEveryCommand) {
  // XScreenSaver's settings dialog writes its sliders with three decimals.
  const Words oneFrame = {"--offscreen", "--frames", "1"};
  const CommandShape run{"", oneFrame, "", "", ""};
  ProgramResult result = Run(run, {"-palpower", "4.803"});
  EXPECT_EQ(result.status, 0) << result.err;

  const CommandShape config{"config", {}, "", "", ""};
  result = Run(config, {"--set", "palpower=4.803"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Run(config, {"--show"}).out, "palpower=4.8\nnum_p=250\n");
  ASSERT_EQ(Run(config, {"--set=palpower=2.345"}).status, 0);
  EXPECT_EQ(Run(config, {"--show"}).out, "palpower=2.35\nnum_p=250\n");

  // A recording with the value rounded is the recording of the hundredth.
  const auto record = [this](const std::string& name, const std::string& palpower) {
    const std::string out = config_ / name;
    const CommandShape command{
        "record",
        {"--out", out, "--format", "rgb24", "--clock-start", "24000000", "--frames", "2", "--quiet"},
        "", "", ""};
    const ProgramResult made = Run(command, {"--palpower", palpower});
    EXPECT_EQ(made.status, 0) << made.err;
    return ReadTextFile(out);
  };
  const std::string given = record("given.raw", "2.345");
  EXPECT_FALSE(given.empty());
  EXPECT_TRUE(given == record("rounded.raw", "2.35"));
  EXPECT_FALSE(given == record("other.raw", "2.34"));
}

TEST_F(CommandLineTable, HelpAndVersionAnswerInEveryCommand) {
  // Each with a value it would refuse: help goes before any value is read.
  const std::vector<CommandShape> commands = {
      {"", {}, "--frames", "0", ""},    {"run", {}, "--frames", "0", ""},
      {"record", {}, "--fps", "0", ""}, {"bench", {}, "--seconds", "0", ""},
      {"config", {}, "--set", "num_p=5000", ""}};
  for (const CommandShape& command : commands) {
    SCOPED_TRACE("'" + command.name + "'");
    for (const Words& words :
         {Words{"--help"}, Words{"-h"}, Words{command.number, command.good, "--help"}}) {
      const ProgramResult help = Run(command, words);
      EXPECT_EQ(help.status, 0) << help.err;
      EXPECT_EQ(help.out.rfind("Usage: quorvane", 0), 0u) << help.out;
      EXPECT_EQ(help.err, "");
    }
    const ProgramResult version = Run(command, {"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out.rfind("quorvane ", 0), 0u) << version.out;
    EXPECT_EQ(Lines(version.out).size(), 1u) << version.out;
    EXPECT_EQ(version.err, "");
  }
}

}  // namespace
