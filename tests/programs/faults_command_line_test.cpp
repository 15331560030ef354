// Every option of run and record given a value that is missing, empty,
// negative, huge or not a number: the program says what is wrong, starts
// nothing, and exits with 2. Never a crash, never a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record/options.h"
#include "run/options.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

using Words = std::vector<std::string>;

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

Words WithGood(const Option& option) {
  Words words = option.valid;
  if (!option.good.empty()) words.insert(words.end(), {option.name, option.good});
  return words;
}

// Each bad value as the next word and after '=', and the option with
// nothing after it, at the end and before another option.
std::vector<Words> BadLines(const Words& command, const Option& option, const std::string& flag) {
  std::vector<Words> lines;
  auto line = [&](const Words& tail) {
    Words words = command;
    words.insert(words.end(), option.valid.begin(), option.valid.end());
    words.insert(words.end(), tail.begin(), tail.end());
    lines.push_back(words);
  };
  for (const std::string& value : option.bad) {
    line({option.name, value});
    line({option.name + "=" + value});
  }
  line({option.name});
  line({option.name, flag});
  return lines;
}

class CommandLineFaults : public testing::Test {
 protected:
  void ExpectRefused(const std::vector<Words>& lines, const std::string& hint) {
    for (const Words& args : lines) {
      SCOPED_TRACE(testing::PrintToString(args));
      const ProgramResult result = RunProgram(
          kProgram, args,
          {{"XDG_CONFIG_HOME", config_.path()}, {"HOME", config_.path()}, {"DISPLAY", ""},
           {"WAYLAND_DISPLAY", ""}});
      EXPECT_EQ(result.status, 2) << result.err;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err.rfind("quorvane: ", 0), 0u) << result.err;
      EXPECT_NE(result.err.find(hint), std::string::npos) << result.err;
    }
    // Nothing ran, so nothing was written.
    EXPECT_FALSE(std::filesystem::exists(config_ / "Quorvane"));
  }

  TempFolder config_;
};

TEST_F(CommandLineFaults, EveryValueOfRunIsCheckedBeforeAnythingStarts) {
  const Words frames = {"--frames", "3"};
  const std::vector<Option> options = {
      {"--frames", {}, kBadNumbers},
      {"--window-id", frames, kBadWindowIds},
      {"--palpower", frames, kBadNumbers},
      {"--particles", frames, kBadNumbers},
  };
  std::vector<Words> lines;
  for (const Option& option : options) {
    ASSERT_EQ(quorvane::ParseCommandLine(option.valid).reading.outcome, quorvane::CommandOutcome::kGo);
    for (Words& line : BadLines({"run"}, option, "--unpaced")) lines.push_back(line);
  }
  // The options without a value take none.
  for (const char* flag : {"--offscreen", "--window", "--unpaced", "--root", "--fps"}) {
    lines.push_back({std::string(flag) + "=1"});
  }
  ExpectRefused(lines, "see 'quorvane --help'");
}

TEST_F(CommandLineFaults, EveryValueOfRecordIsCheckedBeforeAnythingStarts) {
  const std::string out = config_ / "take.png";
  const Words base = {"--out", out, "--frames", "3"};
  const std::vector<Option> options = {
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
  std::vector<Words> lines;
  for (const Option& option : options) {
    ASSERT_EQ(quorvane::ParseRecordArguments(WithGood(option)).reading.outcome,
              quorvane::CommandOutcome::kGo)
        << option.name;
    for (Words& line : BadLines({"record"}, option, "--quiet")) lines.push_back(line);
  }
  lines.push_back({"record", "--out", out, "--frames", "3", "--quiet=1"});
  ExpectRefused(lines, "quorvane record --help");
}

}  // namespace
