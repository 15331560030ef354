// The command line as the program reads it, in one table: each row a wrong
// command line given to the program, refused in one line that says what is
// wrong and where to read more, with status 2, before anything starts or is
// written. The same mistakes are rows for every command; every option of run
// and record is given every kind of bad value. --help and --version answer
// in every command with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bench/options.h"
#include "record/options.h"
#include "run/options.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

using Words = std::vector<std::string>;

// A word of a row that starts with "@/" names a file in the run's own
// folder, which the row cannot know.
constexpr const char* kHere = "@/";

// The plain run and "run" share one help text.
std::string Hint(const std::string& command) {
  return command.empty() || command == "run" ? "; see 'quorvane --help'"
                                             : "; see 'quorvane " + command + " --help'";
}

struct Refusal {
  std::string command;  // empty for the plain run
  Words args;           // after the command's name
  // The start of the line after "quorvane: "; the whole line, but for the
  // hint, where `whole` says so.
  std::string said = {};
  bool whole = false;
  // A settings file in place before the run, which it must leave as it was.
  std::string stored = {};
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << "'" << refusal.command << "' " << testing::PrintToString(refusal.args);
}

// What each command needs to be valid, and an option of it that takes a
// number, with a good value, one that is no number and one out of range.
struct CommandShape {
  std::string name;
  Words valid;
  std::string number;
  std::string good;
  std::string outOfRange;
};

// The same mistakes given to every command, refused in the same words.
void AddTheSameMistakes(std::vector<Refusal>* rows) {
  const CommandShape shapes[] = {
      {"", {}, "--frames", "3", "2000000001"},
      // The run's options, spelled as XScreenSaver's hacks spell theirs.
      {"", {}, "-frames", "3", "2000000001"},
      {"run", {}, "-delay", "20000", "1000001"},
      {"run", {}, "--particles", "9", "1001"},
      {"record", {"--out", "@/clip.gif"}, "--frames", "3", "1000001"},
      {"bench", {}, "--seconds", "1", "3601"},
  };
  for (const CommandShape& c : shapes) {
    const std::string& n = c.number;
    const auto row = [&](const Words& tail, const std::string& said) {
      Words args = c.valid;
      args.insert(args.end(), tail.begin(), tail.end());
      rows->push_back({c.name, args, said});
    };
    row({n}, "option " + n + " needs a value");
    row({n, "--bogus"}, "option " + n + " needs a value");
    row({n, c.good, n + "=" + c.good}, "option " + n + " is given twice");
    row({"--bogus"}, "unknown option '--bogus'");
    row({"--bogus=3"}, "unknown option '--bogus'");
    row({"-z"}, "unknown option '-z'");
    row({"walk"}, "unexpected argument 'walk'");
    row({n, "12abc"}, "invalid value '12abc' for " + n + ": give ");
    row({n + "=x"}, "invalid value 'x' for " + n + ": give ");
    row({n, "-5"}, "invalid value '-5' for " + n + ": give ");
    row({n, c.outOfRange}, "invalid value '" + c.outOfRange + "' for " + n + ": give ");
  }
}

// One dash is the run's own, and names the same option as two.
void AddTheSpellings(std::vector<Refusal>* rows) {
  const Refusal spellings[] = {
      {"", {"-root", "--root"}, "option --root is given twice", true},
      {"run", {"--fps", "-fps"}, "option -fps is given twice", true},
      {"", {"-frames", "2", "-offscreen", "--frames=3"}, "option --frames is given twice", true},
      {"", {"-window-id", "-root"}, "option -window-id needs a value", true},
      {"", {"-fps=no"}, "option -fps takes no value", true},
      // The other commands keep their two dashes.
      {"record", {"--out", "@/clip.gif", "-frames", "3"}, "unknown option '-frames'", true},
      {"bench", {"-seconds", "1"}, "unknown option '-seconds'", true},
      {"config", {"-show"}, "unknown option '-show'", true},
  };
  rows->insert(rows->end(), std::begin(spellings), std::end(spellings));
}

void AddTheConfigsMistakes(std::vector<Refusal>* rows) {
  const Refusal mistakes[] = {
      {"config", {"--set"}, "option --set needs a value"},
      {"config", {"--set", "--show"}, "option --set needs a value"},
      {"config", {"--show", "--show"}, "option --show is given twice"},
      {"config", {"--show=yes"}, "option --show takes no value"},
      {"config", {"--bogus"}, "unknown option '--bogus'"},
      {"config", {"walk"}, "unexpected argument 'walk'"},
      {"config", {"--set", "num_p=12abc"}, "invalid value '12abc' for num_p: give "},
      {"config", {"--set=num_p=-5"}, "invalid value '-5' for num_p: give "},
      {"config", {"--set", "num_p=1001"}, "invalid value '1001' for num_p: give "},
  };
  rows->insert(rows->end(), std::begin(mistakes), std::end(mistakes));
}

// The settings take the same values as overrides and in config.
void AddTheSettings(std::vector<Refusal>* rows) {
  const std::string contrast = "give the contrast from 1.00 to 5.00";
  const std::string count = "give the number of static particles from 0 to 1000, a whole number";
  const Words record = {"--out", "@/clip.gif", "--frames", "1"};
  const auto recording = [&](const Words& tail) {
    Words args = record;
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
  };
  const Refusal settings[] = {
      {"", {"--palpower", "5.001"}, "invalid value '5.001' for --palpower: " + contrast, true},
      {"record", recording({"--palpower", "0.995"}),
       "invalid value '0.995' for --palpower: " + contrast, true},
      {"config", {"--set", "palpower=5.001"}, "invalid value '5.001' for palpower: " + contrast,
       true},
      {"", {"--particles", "1001"}, "invalid value '1001' for --particles: " + count, true},
      {"record", recording({"--particles", "2.5"}),
       "invalid value '2.5' for --particles: " + count, true},
      {"bench", {"--particles", "1001"}, "invalid value '1001' for --particles: " + count, true},
      {"config", {"--set", "num_p=1001"}, "invalid value '1001' for num_p: " + count, true},
  };
  rows->insert(rows->end(), std::begin(settings), std::end(settings));
}

const Words kBadNumbers = {"",    "-5",  "99999999999999999999999999", "abc", "7x", " 7",
                           "0x10", "nan", "inf",                        "1e9"};
// Window ids come in hexadecimal too, as XScreenSaver gives them.
const Words kBadWindowIds = {"", "-5", "99999999999999999999999999", "abc", "7x", "0xZZ"};
const Words kBadWords = {"", "-5", "abc", "99999999999999999999999999"};

struct Option {
  std::string name;
  Words valid;  // the rest of a valid command line
  Words bad;    // values it must refuse
  std::string good = {};  // a value that makes the line valid, where one is needed
};

std::vector<Option> RunOptions() {
  const Words frames = {"--frames", "3"};
  return {
      {"--frames", {}, kBadNumbers},
      {"--window-id", frames, kBadWindowIds},
      {"--palpower", frames, kBadNumbers},
      {"--particles", frames, kBadNumbers},
  };
}

std::vector<Option> RecordOptions() {
  const std::string out = "@/take.png";
  const Words base = {"--out", out, "--frames", "3"};
  return {
      {"--out", {"--frames", "3", "--format", "png"}, {""}, out},
      {"--frames", {"--out", out}, kBadNumbers, "3"},
      {"--seconds", {"--out", out}, kBadNumbers, "0.5"},
      {"--fps", base, kBadNumbers},
      {"--clock-start", base, kBadNumbers},
      {"--format", base, kBadWords},
      {"--frame", base, kBadNumbers},
      {"--palpower", base, kBadNumbers},
      {"--particles", base, kBadNumbers},
  };
}

// Each bad value as the next word and after '=', and the option with
// nothing after it, at the end and before another option.
void AddBadValues(const std::string& command, const Option& option, const std::string& flag,
                  std::vector<Refusal>* rows) {
  const auto row = [&](const Words& tail) {
    Words args = option.valid;
    args.insert(args.end(), tail.begin(), tail.end());
    rows->push_back({command, args});
  };
  for (const std::string& value : option.bad) {
    row({option.name, value});
    row({option.name + "=" + value});
  }
  row({option.name});
  row({option.name, flag});
}

// Every option of run and record given a value that is missing, empty,
// negative, huge or not a number.
void AddEveryBadValue(std::vector<Refusal>* rows) {
  for (const Option& option : RunOptions()) AddBadValues("run", option, "--unpaced", rows);
  // The options without a value take none.
  for (const char* flag : {"--offscreen", "--window", "--unpaced", "--root", "--fps"}) {
    rows->push_back({"run", {std::string(flag) + "=1"}});
  }
  for (const Option& option : RecordOptions()) AddBadValues("record", option, "--quiet", rows);
  rows->push_back({"record", {"--out", "@/take.png", "--frames", "3", "--quiet=1"}});
}

// The wrong lines each command's own tests give it.
void AddEachCommandsWrongLines(std::vector<Refusal>* rows) {
  const Refusal lines[] = {
      {"", {"--frames", "0"}},
      {"", {"--frames", "x"}},
      {"", {"--bogus"}},
      {"", {"--frames"}},
      {"bench", {"--seconds", "0"}},
      {"bench", {"--seconds", "0.01"}},
      {"bench", {"--seconds", "3601"}},
      {"bench", {"--seconds", "-1"}},
      {"bench", {"--seconds", "1e2"}},
      {"bench", {"--seconds", "nan"}},
      {"bench", {"--seconds", "2."}},
      {"bench", {"--seconds"}},
      {"bench", {"--particles", "1001"}},
      {"bench", {"--particles", "2.5"}},
      {"bench", {"--particles", "+5"}},
      {"bench", {"--particles", "5", "--particles", "6"}},
      {"bench", {"--frames", "5"}},
      {"bench", {"fast"}},
      {"record", {"--frames", "5"}},
      {"record", {"--out", "@/x.gif", "--frames", "5", "--seconds", "1"}},
      {"record", {"--out", "@/x.gif", "--seconds", "lots"}},
      // Too short a length is quoted as it was given, not as the number
      // read from it (1e-05).
      {"record", {"--out", "@/x.gif", "--seconds", "0.00001"},
       "invalid value '0.00001' for --seconds: give a number of seconds"},
      {"record", {"--out", "@/x.gif", "--fps", "10", "--seconds=0.040"},
       "invalid value '0.040' for --seconds: give a number of seconds"},
      // An empty name is no display, neither DISPLAY's nor the offscreen one.
      {"", {"--display", ""}, "the display name of --display is empty", true},
      {"run", {"-display="}, "the display name of --display is empty", true},
      {"record", {"--out", "@/x.png", "--frames", "5", "--frame", "5"}},
      {"record", {"--out", "@/x.avi", "--frames", "5"}},
      // A refused line leaves the stored settings as they were.
      {"config", {"--set"}, "", false, "num_p int32 300\n"},
      {"config", {"--set", "frob=1"}, "", false, "num_p int32 300\n"},
      {"config", {"--set", "num_p"}, "", false, "num_p int32 300\n"},
      {"config", {"--bogus"}, "", false, "num_p int32 300\n"},
      {"config", {"extra"}, "", false, "num_p int32 300\n"},
  };
  rows->insert(rows->end(), std::begin(lines), std::end(lines));
}

std::vector<Refusal> Refusals() {
  std::vector<Refusal> rows;
  AddTheSameMistakes(&rows);
  AddTheSpellings(&rows);
  AddTheConfigsMistakes(&rows);
  AddTheSettings(&rows);
  AddEveryBadValue(&rows);
  AddEachCommandsWrongLines(&rows);
  return rows;
}

class ProgramCommandLine : public testing::Test {
 protected:
  // The program with its settings in a folder of this test's own and no
  // desktop to show on.
  ProgramResult Run(const std::string& command, const Words& words) {
    Words args;
    if (!command.empty()) args.push_back(command);
    for (const std::string& word : words) {
      args.push_back(word.rfind(kHere, 0) == 0 ? folder_ / word.substr(2) : word);
    }
    return RunProgram(kProgram, args,
                      {{"XDG_CONFIG_HOME", folder_.path()},
                       {"HOME", folder_.path()},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""}});
  }

  TempFolder folder_;
};

class ProgramRefusal : public ProgramCommandLine,
                       public testing::WithParamInterface<Refusal> {};

TEST_P(ProgramRefusal, SaysWhatIsWrongInOneLineWithStatusTwoAndWritesNothing) {
  const Refusal& row = GetParam();
  if (!row.stored.empty()) {
    fs::create_directories(folder_ / "Quorvane");
    WriteTextFile(folder_ / "Quorvane/Blur.settings", row.stored);
  }
  const std::map<std::string, std::string> before = FolderContents(folder_.path());
  const ProgramResult result = Run(row.command, row.args);
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.out, "");
  ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
  const std::string line = Lines(result.err)[0];
  const std::string hint = Hint(row.command);
  EXPECT_EQ(line.rfind("quorvane: " + row.said, 0), 0u) << line;
  ASSERT_GE(line.size(), hint.size()) << line;
  EXPECT_EQ(line.substr(line.size() - hint.size()), hint) << line;
  if (row.whole) {
    EXPECT_EQ(result.err, "quorvane: " + row.said + hint + "\n");
  }
  // Nothing ran, so nothing was written.
  EXPECT_EQ(FolderContents(folder_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, ProgramRefusal, testing::ValuesIn(Refusals()));

TEST(ProgramRefusalRows, EachBadValueIsTheOnlyWrongWordOfItsLine) {
  for (const Option& option : RunOptions()) {
    EXPECT_EQ(quorvane::ParseCommandLine(option.valid).reading.outcome,
              quorvane::CommandOutcome::kGo)
        << option.name;
  }
  for (const Option& option : RecordOptions()) {
    Words words = option.valid;
    if (!option.good.empty()) words.insert(words.end(), {option.name, option.good});
    EXPECT_EQ(quorvane::ParseRecordArguments(words).reading.outcome,
              quorvane::CommandOutcome::kGo)
        << option.name;
  }
}

TEST_F(ProgramCommandLine, AContrastWithAHostsDecimalsIsRoundedToThePanelsStepsInEveryCommand) {
  // XScreenSaver's settings dialog writes its sliders with three decimals.
  ProgramResult result = Run("", {"--offscreen", "--frames", "1", "-palpower", "4.803"});
  EXPECT_EQ(result.status, 0) << result.err;

  result = Run("config", {"--set", "palpower=4.803"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Run("config", {"--show"}).out, "palpower=4.8\nnum_p=250\n");
  ASSERT_EQ(Run("config", {"--set=palpower=2.345"}).status, 0);
  EXPECT_EQ(Run("config", {"--show"}).out, "palpower=2.35\nnum_p=250\n");

  // A recording with the value rounded is the recording of the hundredth.
  const auto record = [this](const std::string& name, const std::string& palpower) {
    const std::string out = folder_ / name;
    const ProgramResult made = Run("record", {"--out", out, "--format", "rgb24", "--clock-start",
                                              "24000000", "--frames", "2", "--quiet",
                                              "--palpower", palpower});
    EXPECT_EQ(made.status, 0) << made.err;
    return ReadTextFile(out);
  };
  const std::string given = record("given.raw", "2.345");
  EXPECT_FALSE(given.empty());
  EXPECT_TRUE(given == record("rounded.raw", "2.35"));
  EXPECT_FALSE(given == record("other.raw", "2.34"));
}

TEST_F(ProgramCommandLine, HelpAndVersionAnswerInEveryCommand) {
  // Each with a value it would refuse: help goes before any value is read.
  const std::vector<CommandShape> commands = {
      {"", {}, "--frames", "0", ""},    {"run", {}, "--frames", "0", ""},
      {"record", {}, "--fps", "0", ""}, {"bench", {}, "--seconds", "0", ""},
      {"config", {}, "--set", "num_p=5000", ""}};
  for (const CommandShape& command : commands) {
    SCOPED_TRACE("'" + command.name + "'");
    // The plain run and "run" share the help of the program as a whole.
    const std::string usage = command.name.empty() || command.name == "run"
                                  ? "Usage: quorvane [run]"
                                  : "Usage: quorvane " + command.name;
    for (const Words& words :
         {Words{"--help"}, Words{"-h"}, Words{command.number, command.good, "--help"}}) {
      const ProgramResult help = Run(command.name, words);
      EXPECT_EQ(help.status, 0) << help.err;
      EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
      EXPECT_EQ(help.err, "");
    }
    const ProgramResult version = Run(command.name, {"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out.rfind("quorvane ", 0), 0u) << version.out;
    EXPECT_EQ(Lines(version.out).size(), 1u) << version.out;
    EXPECT_EQ(version.err, "");
  }
}

}  // namespace
