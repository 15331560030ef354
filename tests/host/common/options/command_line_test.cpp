// The rules of the command line, in one table: each row a command line given
// to one command's own parser, as the program reads it, and what it comes to.
// The rules the one reader holds for every command (an unknown option, a
// missing value, a value that is not what the option takes, "--opt=V" and
// "--opt V", one dash and two, an option given twice, -h, --help and
// --version) are rows for every command; each command's own checks of what
// it was given together (the run's displays, a recording's length and
// format) are rows of that command.
#include "common/options/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/options.h"
#include "config/config.h"
#include "record/options.h"
#include "run/options.h"

namespace quorvane {
namespace {

using Words = std::vector<std::string>;

enum class Reader { kRun, kRecord, kBench, kConfig };

constexpr Reader kRun = Reader::kRun;
constexpr Reader kRecord = Reader::kRecord;
constexpr Reader kBench = Reader::kBench;
constexpr Reader kConfig = Reader::kConfig;
constexpr CommandOutcome kGo = CommandOutcome::kGo;
constexpr CommandOutcome kHelp = CommandOutcome::kHelp;
constexpr CommandOutcome kVersion = CommandOutcome::kVersion;
constexpr CommandOutcome kWrong = CommandOutcome::kWrong;

CommandReading Read(Reader command, const Words& args) {
  switch (command) {
    case Reader::kRun:
      return ParseCommandLine(args).reading;
    case Reader::kRecord:
      return ParseRecordArguments(args).reading;
    case Reader::kBench:
      return ParseBenchArguments(args).reading;
    case Reader::kConfig:
      return ParseConfigCommand(args).reading;
  }
  return {};
}

const char* NameOf(Reader command) {
  switch (command) {
    case Reader::kRun:
      return "run";
    case Reader::kRecord:
      return "record";
    case Reader::kBench:
      return "bench";
    case Reader::kConfig:
      return "config";
  }
  return "?";
}

struct Rule {
  Reader command;
  Words args;  // the words after the command's name
  CommandOutcome outcome;
  std::string said = {};  // for kWrong: a part of the one line that refuses it
};

void PrintTo(const Rule& rule, std::ostream* out) {
  *out << NameOf(rule.command) << " " << testing::PrintToString(rule.args);
}

// What each command needs to be valid, and an option of it that takes a
// number, with a good value, one that is no number and one out of range.
struct CommandShape {
  Reader command;
  Words valid;
  std::string number;
  std::string good;
  std::string outOfRange;
};

// The same mistakes in every command, refused in the same words.
std::vector<Rule> SameMistakes() {
  const CommandShape shapes[] = {
      {kRun, {}, "--frames", "3", "2000000001"},
      {kRun, {}, "-frames", "3", "2000000001"},
      {kRun, {}, "-delay", "20000", "1000001"},
      {kRecord, {"--out", "clip.gif"}, "--frames", "3", "1000001"},
      {kBench, {}, "--seconds", "1", "3601"},
      {kBench, {}, "--particles", "9", "1001"},
  };
  std::vector<Rule> rules;
  for (const CommandShape& c : shapes) {
    const std::string& n = c.number;
    const auto rule = [&](Words tail, CommandOutcome outcome, std::string said) {
      Words args = c.valid;
      args.insert(args.end(), tail.begin(), tail.end());
      rules.push_back({c.command, args, outcome, std::move(said)});
    };
    rule({n}, kWrong, "option " + n + " needs a value");
    rule({n, "--bogus"}, kWrong, "option " + n + " needs a value");
    rule({n, c.good, n + "=" + c.good}, kWrong, "option " + n + " is given twice");
    rule({"--bogus"}, kWrong, "unknown option '--bogus'");
    rule({"--bogus=3"}, kWrong, "unknown option '--bogus'");
    rule({"-z"}, kWrong, "unknown option '-z'");
    rule({"walk"}, kWrong, "unexpected argument 'walk'");
    rule({n, "12abc"}, kWrong, "invalid value '12abc' for " + n + ": give ");
    rule({n + "=x"}, kWrong, "invalid value 'x' for " + n + ": give ");
    rule({n, "-5"}, kWrong, "invalid value '-5' for " + n + ": give ");
    rule({n, c.outOfRange}, kWrong, "invalid value '" + c.outOfRange + "' for " + n + ": give ");
    rule({n, c.good}, kGo, "");
    rule({n + "=" + c.good}, kGo, "");
    // Help and version go before any value is read.
    rule({n, "12abc", "--help"}, kHelp, "");
    rule({"-h", n, c.outOfRange}, kHelp, "");
    rule({n, "12abc", "--version"}, kVersion, "");
  }
  return rules;
}

std::vector<Rule> Rules() {
  std::vector<Rule> rules = {
      {kRun, {"--help"}, kHelp},
      {kRun, {"-h"}, kHelp},
      {kRun, {"--version"}, kVersion},
      {kRun, {"--version", "--help"}, kHelp},
      {kRun, {"-help"}, kHelp},
      {kRun, {"-version"}, kVersion},
      {kRun, {"--bogus"}, kWrong, "unknown option '--bogus'"},
      {kRun, {"-x"}, kWrong, "unknown option '-x'"},
      {kRun, {"walk"}, kWrong, "unexpected argument 'walk'"},
      {kRun, {"run", "run"}, kWrong, "unexpected argument 'run'"},
      {kRun, {"--frames"}, kWrong, "--frames needs a value"},
      {kRun, {"--frames", "0"}, kWrong, "invalid value \'0\' for --frames"},
      {kRun, {"--frames", "-5"}, kWrong, "invalid value \'-5\' for --frames"},
      {kRun, {"--frames", "x"}, kWrong, "invalid value \'x\' for --frames"},
      {kRun, {"--frames", ""}, kWrong, "invalid value \'\' for --frames"},
      {kRun, {"--frames="}, kWrong, "invalid value \'\' for --frames"},
      {kRun, {"--frames", "12abc"}, kWrong, "invalid value \'12abc\' for --frames"},
      {kRun, {"--frames", " 12"}, kWrong, "invalid value \' 12\' for --frames"},
      {kRun, {"--frames", "+12"}, kWrong, "invalid value \'+12\' for --frames"},
      {kRun, {"--frames", "1.5"}, kWrong, "invalid value \'1.5\' for --frames"},
      {kRun, {"--frames", "2000000001"}, kWrong, "invalid value \'2000000001\' for --frames"},
      {kRun, {"--frames", "99999999999999999999999"},
       kWrong, "invalid value \'99999999999999999999999\' for --frames"},
      {kRun, {"--window", "--offscreen"}, kWrong, "cannot go with --offscreen"},
      {kRun, {"--window-id"}, kWrong, "--window-id needs a value"},
      {kRun, {"--window-id", "0"}, kWrong, "invalid value \'0\' for --window-id"},
      {kRun, {"--window-id", "0x"}, kWrong, "invalid value \'0x\' for --window-id"},
      {kRun, {"--window-id", "-5"}, kWrong, "invalid value \'-5\' for --window-id"},
      {kRun, {"--window-id", "0x-5"}, kWrong, "invalid value \'0x-5\' for --window-id"},
      {kRun, {"--window-id", "0x100000000"},
       kWrong, "invalid value \'0x100000000\' for --window-id"},
      {kRun, {"--window-id", "12z"}, kWrong, "invalid value \'12z\' for --window-id"},
      {kRun, {"--palpower", "5.01"}, kWrong, "invalid value '5.01' for --palpower"},
      // Past an end as given, though it would round to it.
      {kRun, {"--palpower", "5.001"}, kWrong, "invalid value '5.001' for --palpower"},
      {kRun, {"--palpower", "0.9999"}, kWrong, "invalid value '0.9999' for --palpower"},
      {kRun, {"--palpower", "4.8."}, kWrong, "invalid value '4.8.' for --palpower"},
      {kRun, {"--palpower", "1e0"}, kWrong, "invalid value '1e0' for --palpower"},
      {kRun, {"--palpower", "inf"}, kWrong, "invalid value 'inf' for --palpower"},
      {kRun, {"--particles", "2.5"}, kWrong, "invalid value '2.5' for --particles"},
      {kRun, {"--particles="}, kWrong, "invalid value '' for --particles"},
      {kRun, {"-root", "--root"}, kWrong, "option --root is given twice"},
      {kRun, {"-root", "-root"}, kWrong, "option -root is given twice"},
      {kRun, {"--fps", "-fps"}, kWrong, "option -fps is given twice"},
      {kRun, {"-window-id", "5", "--window-id=6"}, kWrong, "option --window-id is given twice"},
      {kRun, {"-window-id", "-root"}, kWrong, "option -window-id needs a value"},
      {kRun, {"-frames", "--root"}, kWrong, "option -frames needs a value"},
      {kRun, {"-fps=1"}, kWrong, "option -fps takes no value"},
      {kRun, {"-no-sound=yes"}, kWrong, "option -no-sound takes no value"},
      {kRun, {"-bogus"}, kWrong, "unknown option '-bogus'"},
      {kRun, {"---root"}, kWrong, "unknown option '---root'"},
      {kRun, {"-window-id", "-5"}, kWrong, "invalid value '-5' for -window-id"},
      {kRun, {"--delay"}, kWrong, "option --delay needs a value"},
      {kRun, {"-delay"}, kWrong, "option -delay needs a value"},
      {kRun, {"-delay", "-1"},
       kWrong, "invalid value '-1' for -delay: give a whole number from 0 to 1000000"},
      {kRun, {"--delay", "1000001"},
       kWrong, "invalid value '1000001' for --delay: give a whole number from 0 to 1000000"},
      {kRun, {"--delay", "1.5"}, kWrong, "invalid value '1.5' for --delay"},
      {kRun, {"--delay", "20ms"}, kWrong, "invalid value '20ms' for --delay"},
      {kRun, {"-delay="}, kWrong, "invalid value '' for -delay"},
      {kRun, {"--delay", "100", "--unpaced"},
       kWrong, "--delay paces the frames and cannot go with --unpaced"},
      {kRun, {"--offscreen", "-delay", "0"},
       kWrong, "--delay paces the desktop display and cannot go with --offscreen"},
      {kRun, {"--root", "--window"}, kWrong, "cannot go with --window"},
      {kRun, {"--window-id", "5", "--offscreen"}, kWrong, "cannot go with --offscreen"},
      {kRun, {"--fps", "--offscreen"}, kWrong, "cannot go with --offscreen"},
      {kRun, {"--offscreen", "-fill"},
       kWrong, "--fill shows on the desktop display and cannot go with --offscreen"},
      {kRun, {"--smooth", "--offscreen"},
       kWrong, "--smooth shows on the desktop display and cannot go with --offscreen"},
      {kRun, {"--fill", "-fill"}, kWrong, "-fill"},
      {kRun, {"--smooth=yes"}, kWrong, "--smooth"},
      {kRun, {"-geometry", "0x5"},
       kWrong, "invalid value '0x5' for -geometry: give a window geometry"},
      {kRun, {"-geometry", "10x"}, kWrong, "invalid value '10x' for -geometry"},
      {kRun, {"-geometry", "x10"}, kWrong, "invalid value 'x10' for -geometry"},
      {kRun, {"-geometry", "800x600+1"}, kWrong, "invalid value '800x600+1' for -geometry"},
      {kRun, {"-geometry", "800x600+1+2+3"}, kWrong, "invalid value '800x600+1+2+3' for -geometry"},
      {kRun, {"-geometry", "800x600 "}, kWrong, "invalid value '800x600 ' for -geometry"},
      {kRun, {"-geometry", "32768x10"}, kWrong, "invalid value '32768x10' for -geometry"},
      {kRun, {"-geometry", "="}, kWrong, "invalid value '=' for -geometry"},
      {kRun, {"-geometry="}, kWrong, "invalid value '' for -geometry"},
      {kRun, {"-geometry", "big"}, kWrong, "invalid value 'big' for -geometry"},
      {kRun, {"-display"}, kWrong, "option -display needs a value"},
      {kRun, {"-visual"}, kWrong, "option -visual needs a value"},
      {kRun, {"-install=yes"}, kWrong, "option -install takes no value"},
      {kRun, {"-mono", "--mono"}, kWrong, "option --mono is given twice"},
      {kRun, {"-no-fps", "-no-fps"}, kWrong, "option -no-fps is given twice"},
      {kRecord, {"--help"}, kHelp},
      {kRecord, {"--frames", "0", "-h"}, kHelp},
      {kRecord, {"--frames", "10"}, kWrong, "give --out FILE"},
      {kRecord, {"--out", "", "--frames", "10"}, kWrong, "--out is empty"},
      {kRecord, {"--out", "x.gif"}, kWrong, "give --frames N or --seconds S"},
      {kRecord, {"--out", "x.gif", "--frames", "10", "--seconds", "2"}, kWrong, "not both"},
      {kRecord, {"--out", "x.gif", "--frames"}, kWrong, "option --frames needs a value"},
      {kRecord, {"--out", "x.gif", "--frames", "--quiet"}, kWrong, "option --frames needs a value"},
      {kRecord, {"--out", "x.gif", "--frames", ""}, kWrong, "invalid value '' for --frames"},
      {kRecord, {"--out", "x.gif", "--frames", "-5"}, kWrong, "invalid value '-5' for --frames"},
      {kRecord, {"--out", "x.gif", "--frames", "0"}, kWrong, "from 1 to 1000000"},
      {kRecord, {"--out", "x.gif", "--frames", "1000001"}, kWrong, "invalid value '1000001'"},
      {kRecord, {"--out", "x.gif", "--frames", "99999999999999999999999"}, kWrong, "invalid value"},
      {kRecord, {"--out", "x.gif", "--frames", "12abc"}, kWrong, "invalid value '12abc'"},
      {kRecord, {"--out", "x.gif", "--frames", " 12"}, kWrong, "invalid value ' 12'"},
      {kRecord, {"--out", "x.gif", "--seconds", "-1"}, kWrong, "invalid value '-1' for --seconds"},
      {kRecord, {"--out", "x.gif", "--seconds", "0"}, kWrong, "invalid value '0' for --seconds"},
      {kRecord, {"--out", "x.gif", "--seconds", "0.001"}, kWrong, "for 1 to 1000000 frames"},
      {kRecord, {"--out", "x.gif", "--seconds", "1e3"}, kWrong, "invalid value '1e3'"},
      {kRecord, {"--out", "x.gif", "--seconds", "nan"}, kWrong, "invalid value 'nan'"},
      {kRecord, {"--out", "x.gif", "--seconds", "inf"}, kWrong, "invalid value 'inf'"},
      {kRecord, {"--out", "x.gif", "--seconds", "20001"}, kWrong, "invalid value '20001'"},
      {kRecord, {"--out", "x.gif", "--seconds", ".5"}, kWrong, "invalid value '.5'"},
      {kRecord, {"--out", "x.rgb", "--frames", "1", "--fps", "0"},
       kWrong, "--fps: give a whole number from 1 to 1000"},
      {kRecord, {"--out", "x.rgb", "--frames", "1", "--fps", "1001"},
       kWrong, "invalid value '1001' for --fps"},
      {kRecord, {"--out", "x.rgb", "--frames", "1", "--fps", "29.97"},
       kWrong, "invalid value '29.97'"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--fps", "51"},
       kWrong, "a GIF shows at most 50 frames"},
      {kRecord, {"--out", "x.avi", "--frames", "1"},
       kWrong, "cannot tell the format from the name 'x.avi'"},
      {kRecord, {"--out", "-", "--frames", "1"},
       kWrong, "cannot tell the format from the name '-'"},
      {kRecord, {"--out", "a.d/x", "--frames", "1"}, kWrong, "cannot tell the format"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--format", "jpeg"},
       kWrong, "invalid value 'jpeg' for --format"},
      {kRecord, {"--out", "x.png", "--frames", "5", "--frame", "5"},
       kWrong, "--frame 5 is past the end"},
      {kRecord, {"--out", "x.png", "--frames", "5", "--frame", "-1"},
       kWrong, "invalid value '-1' for --frame"},
      {kRecord, {"--out", "x.gif", "--frames", "5", "--frame", "1"},
       kWrong, "--frame picks the frame of a PNG"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--clock-start", "-1"},
       kWrong, "for --clock-start"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--clock-start", "1000000000000000001"},
       kWrong, "for --clock-start"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--palpower", "0.99"},
       kWrong, "from 1.00 to 5.00"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--palpower", "5.01"},
       kWrong, "for --palpower"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--palpower", "2,5"},
       kWrong, "invalid value '2,5'"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--particles", "1001"},
       kWrong, "from 0 to 1000"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--particles", "many"},
       kWrong, "for --particles"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--fps", "10", "--fps", "20"},
       kWrong, "--fps is given twice"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--loud"}, kWrong, "unknown option '--loud'"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "--frames2=3"},
       kWrong, "unknown option '--frames2'"},
      {kRecord, {"--out", "x.gif", "--frames", "1", "extra"},
       kWrong, "unexpected argument 'extra'"},
      // The config's values are the settings', checked as --set gives them.
      {kConfig, {"--set"}, kWrong, "option --set needs a value"},
      {kConfig, {"--set", "--show"}, kWrong, "option --set needs a value"},
      {kConfig, {"--show", "--show"}, kWrong, "option --show is given twice"},
      {kConfig, {"--show=yes"}, kWrong, "option --show takes no value"},
      {kConfig, {"-show"}, kWrong, "unknown option '-show'"},
      {kConfig, {"walk"}, kWrong, "unexpected argument 'walk'"},
      {kConfig, {"--set", "num_p=12abc"}, kWrong, "invalid value '12abc' for num_p: give "},
      {kConfig, {"--set=num_p=-5"}, kWrong, "invalid value '-5' for num_p: give "},
      {kConfig, {"--set", "num_p=1001"}, kWrong, "invalid value '1001' for num_p: give "},
      {kConfig, {"--set", "frob=1"}, kWrong, "unknown setting 'frob'"},
      {kConfig, {"--set", "num_p"}, kWrong, "invalid value 'num_p' for --set: give NAME=VALUE"},
      {kConfig, {"--set", "num_p=3", "--set", "palpower=2"}, kGo},
      {kConfig, {"--set", "num_p=5000", "--help"}, kHelp},
      {kConfig, {"--version"}, kVersion},
      // Record, bench and config keep their two dashes.
      {kRecord, {"--out", "clip.gif", "-frames", "3"}, kWrong, "unknown option '-frames'"},
      {kBench, {"-seconds", "1"}, kWrong, "unknown option '-seconds'"},
      {kBench, {"-help"}, kWrong, "unknown option '-help'"},
  };
  for (Rule& rule : SameMistakes()) rules.push_back(std::move(rule));
  return rules;
}

class CommandLineRule : public testing::TestWithParam<Rule> {};

TEST_P(CommandLineRule, ComesToItsOutcomeAndRefusesInOneLine) {
  const Rule& rule = GetParam();
  const CommandReading reading = Read(rule.command, rule.args);
  ASSERT_EQ(reading.outcome, rule.outcome) << reading.error;
  if (rule.outcome == kWrong) {
    EXPECT_NE(reading.error.find(rule.said), std::string::npos) << reading.error;
    EXPECT_EQ(reading.error.find('\n'), std::string::npos) << reading.error;
  } else {
    EXPECT_TRUE(reading.error.empty()) << reading.error;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandLineRule, testing::ValuesIn(Rules()));

// The run takes its options with one dash too, as XScreenSaver's hacks do.
TEST(CommandLineRules, OneDashNamesTheSameOptionsAsTwo) {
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
}

}  // namespace
}  // namespace quorvane
