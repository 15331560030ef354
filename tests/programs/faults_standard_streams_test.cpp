// The program's standard streams as scripts leave them: closed, as a
// careless script or a daemon's "2>&-" starts it (what it would have said
// goes nowhere, and never into the recording it writes or the X connection
// it opens), or full, as a disk or /dev/full is (the real cause is told).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Words = std::vector<std::string>;

struct ClosedStreams {
  const char* name;
  Words args;          // after the program's name; OUT stands for the output file
  const char* closes;  // the shell's redirections that close the streams
  const char* output;  // the output file's name, "-" for standard output, empty for none
  const char* starts;  // what the output starts with
};

const ClosedStreams kCases[] = {
    {"record_gif_without_stderr", {"record", "--frames", "3", "--quiet", "--out", "OUT"}, "2>&-",
     "clip.gif", "GIF89a"},
    {"record_gif_without_any", {"record", "--frames", "3", "--quiet", "--out", "OUT"},
     "0<&- 1>&- 2>&-", "clip.gif", "GIF89a"},
    {"record_png_without_stdout_and_stderr", {"record", "--frames", "2", "--out", "OUT"},
     "1>&- 2>&-", "frame.png", "\x89PNG"},
    // Each stream closed alone, and a recording on standard output with the
    // others closed: a guard that leaves one of them closed shows here.
    {"record_gif_without_stdin", {"record", "--frames", "3", "--quiet", "--out", "OUT"}, "0<&-",
     "clip.gif", "GIF89a"},
    {"record_gif_without_stdout", {"record", "--frames", "3", "--quiet", "--out", "OUT"}, "1>&-",
     "clip.gif", "GIF89a"},
    {"record_to_stdout_without_stderr",
     {"record", "--frames", "3", "--quiet", "--format", "gif", "--out", "-"}, "2>&-", "-",
     "GIF89a"},
    {"record_to_stdout_without_stdin",
     {"record", "--frames", "3", "--quiet", "--format", "gif", "--out", "-"}, "0<&-", "-",
     "GIF89a"},
    {"record_to_stdout_without_stdin_and_stderr",
     {"record", "--frames", "3", "--quiet", "--format", "gif", "--out", "-"}, "0<&- 2>&-", "-",
     "GIF89a"},
    {"desktop_run_without_stderr", {"--frames", "20"}, "2>&-", "", ""},
    {"desktop_run_without_any", {"--frames", "20"}, "0<&- 1>&- 2>&-", "", ""},
};

void PrintTo(const ClosedStreams& c, std::ostream* out) { *out << c.name; }

class ClosedStreamsTest : public program_test::DesktopProgramTest,
                          public testing::WithParamInterface<ClosedStreams> {};

TEST_P(ClosedStreamsTest, TheRunEndsWellAndItsFilesHoldOnlyWhatTheyShould) {
  const ClosedStreams& c = GetParam();
  TempFolder folder;
  const bool toStandardOutput = std::string(c.output) == "-";
  const std::string output =
      c.output[0] != '\0' && !toStandardOutput ? folder.path() + "/" + c.output : "";
  // The shell closes the streams and then becomes the program.
  Words argv{"-c", std::string("exec \"$0\" \"$@\" ") + c.closes, program_test::kProgram};
  for (const std::string& word : c.args) argv.push_back(word == "OUT" ? output : word);

  // A fresh settings folder: the run puts the shipped images in place and
  // says so on standard error, which is closed.
  const ProgramResult result = RunProgram("/bin/sh", argv, Env());

  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(fs::is_regular_file(config_.path() + "/QuorvaneBitmaps/beos.pcx"))
      << "the shipped images were not put in place";
  if (!output.empty() || toStandardOutput) {
    const std::string written = toStandardOutput ? result.out : ReadTextFile(output);
    EXPECT_EQ(written.rfind(c.starts, 0), 0u) << "the output does not start as it should";
    EXPECT_EQ(written.find("shipped image"), std::string::npos) << "a message went into the output";
    EXPECT_EQ(written.find("quorvane:"), std::string::npos) << "a message went into the output";
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStreamsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ClosedStreams>& info) {
                           return std::string(info.param.name);
                         });

// A recording asked to go to standard output that was closed would go into
// the /dev/null put in its place, and the status would claim it written.
TEST(ClosedStandardOutput, ARecordingAskedToGoThereIsRefusedInOneLine) {
  TempFolder config;
  const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", config.path()},
                                                  {"HOME", config.path()}};
  for (const char* out : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(out);
    const ProgramResult result =
        RunProgram("/bin/sh",
                   {"-c", "exec \"$0\" \"$@\" >&-", program_test::kProgram, "record", "--out",
                    out, "--format", "gif", "--frames", "3", "--quiet"},
                   env);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "quorvane: standard output is closed: send it to a file or a program, or give "
              "--out FILE\n");
  }
}

struct FullOutput {
  const char* name;
  Words args;
};

void PrintTo(const FullOutput& c, std::ostream* out) { *out << c.name; }

const FullOutput kFullCases[] = {
    {"offscreen_run", {"--offscreen", "--frames", "2"}},
    {"desktop_run", {"--frames", "2"}},
    {"record_to_a_file", {"record", "--frames", "2", "--quiet", "--out", "OUT"}},
    {"record_to_standard_output", {"record", "--frames", "2", "--format", "gif", "--out", "-"}},
    {"config_show", {"config", "--show"}},
    {"version", {"--version"}},
};

class FullOutputTest : public program_test::DesktopProgramTest,
                       public testing::WithParamInterface<FullOutput> {};

TEST_P(FullOutputTest, SaysTheRealCauseAndFails) {
  TempFolder folder;
  Words argv{"-c", "exec \"$0\" \"$@\" >/dev/full", program_test::kProgram};
  for (const std::string& word : GetParam().args) {
    argv.push_back(word == "OUT" ? folder.path() + "/clip.gif" : word);
  }
  const ProgramResult result = RunProgram("/bin/sh", argv, Env());
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "quorvane: cannot write to standard output: No space left on device");
}

INSTANTIATE_TEST_SUITE_P(Streams, FullOutputTest, testing::ValuesIn(kFullCases),
                         [](const testing::TestParamInfo<FullOutput>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
