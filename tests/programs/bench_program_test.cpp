// `quorvane bench` as a user runs it: the two figures on standard output,
// progress for a terminal only. Its wrong command lines are rows of the
// program's command-line table (command_line_test.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

using Words = std::vector<std::string>;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The number after "<label>: " at the start of the line, or -1.
double Figure(const std::string& line, const std::string& label) {
  if (!StartsWith(line, label + ": ")) return -1;
  return std::strtod(line.c_str() + label.size() + 2, nullptr);
}

class BenchProgramTest : public testing::Test {
 protected:
  ProgramResult Bench(Words args) {
    args.insert(args.begin(), "bench");
    return RunProgram(kProgram, args, {{"XDG_CONFIG_HOME", config_.path()}, {"HOME", config_.path()}});
  }

  TempFolder config_;
};

TEST_F(BenchProgramTest, AShortBenchPrintsTheRateAndTheTimeOfAFrame) {
  struct Case {
    Words args;
    std::string heading;
  };
  const Case cases[] = {
      {{"--seconds", "0.2"}, "250 particles, median of 5 runs of 0.2 s each"},
      {{"--particles=0", "--seconds=0.1"}, "0 particles, median of 5 runs of 0.1 s each"},
      {{"--seconds", "0.1", "--particles", "1000"}, "1000 particles, median of 5 runs of 0.1 s each"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult result = Bench(c.args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_EQ(lines[0], c.heading);
    const double rate = Figure(lines[1], "frames per second");
    const double micros = Figure(lines[2], "microseconds per frame");
    EXPECT_GT(rate, 0) << lines[1];
    EXPECT_GT(micros, 0) << lines[2];
    EXPECT_NEAR(rate * micros, 1e6, 1e6 * 0.002) << "one figure is the other's inverse";
    // The saver's own lines stay out of the figures, and a pipe gets no progress.
    EXPECT_TRUE(Contains(result.err, "\nFPS: ")) << result.err;
    EXPECT_FALSE(Contains(result.err, "run 1 of")) << result.err;
  }
}

TEST_F(BenchProgramTest, ATerminalSeesEachRunGoBy) {
  if (RunProgram("/bin/sh", {"-c", "command -v script"}, {}).status != 0) {
    GTEST_SKIP() << "util-linux's script is not installed";
  }
  // script gives the program a terminal and copies what it shows to stdout.
  const ProgramResult shown = RunProgram(
      "/bin/sh", {"-c", "script -qec \"\\\"$Q\\\" bench --seconds 0.05\" /dev/null"},
      {{"Q", kProgram}, {"XDG_CONFIG_HOME", config_.path()}, {"HOME", config_.path()}});
  EXPECT_EQ(shown.status, 0) << shown.out;
  EXPECT_TRUE(Contains(shown.out, "\rquorvane: run 5 of 5: ")) << shown.out;
  EXPECT_TRUE(Contains(shown.out, "frames per second: ")) << shown.out;
}

}  // namespace
