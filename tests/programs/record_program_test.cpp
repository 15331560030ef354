// `quorvane record` as a user runs it: repeatable files in the formats it
// makes itself, each holding exactly the frames shown, and clean failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/record_image_reader.h"
#include "support/record_program_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace record_test;

TEST_F(RecordProgramTest, TheSameClockGivesTheSameBytesAndAnotherClockOthers) {
  struct Case {
    std::string name;
    Words args;
  };
  const Case cases[] = {
      {"clip.gif", {"--frames", "10", "--fps", "25"}},
      {"still.png", {"--frames", "10", "--frame", "4"}},
      {"raw.rgb", {"--frames", "5"}},
      {"video.y4m", {"--frames", "5", "--fps", "30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Words at777 = c.args, at778 = c.args;
    at777.insert(at777.end(), {"--clock-start", "777000"});
    at778.insert(at778.end(), {"--clock-start", "778000"});
    const std::string first = RecordFile("1-" + c.name, at777);
    const std::string again = RecordFile("2-" + c.name, at777);
    const std::string other = RecordFile("3-" + c.name, at778);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == again) << "byte for byte";
    EXPECT_FALSE(first == other) << "another start seeds another run";
  }
}

TEST_F(RecordProgramTest, Rgb24HoldsExactlyTheFramesAndStandardOutputOnlyThem) {
  const Words run = {"--frames", "7", "--clock-start", "42", "--format", "rgb24"};
  const std::string file = RecordFile("seven.raw", run);
  EXPECT_EQ(file.size(), 7 * kFrameBytes);

  Words piped = {"--out", "-"};
  piped.insert(piped.end(), run.begin(), run.end());
  ProgramResult result = Record(piped);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out == file) << "the same frames, and nothing else, on standard output";
  ExpectOnlyTheSaversLines(result.err);
}

TEST_F(RecordProgramTest, AGifHoldsTheRecordedFramesLoopingForever) {
  const Words run = {"--frames", "12", "--clock-start", "9000000", "--fps", "20"};
  Words raw = run;
  raw.insert(raw.end(), {"--format", "rgb24"});
  const std::string frames = RecordFile("clip.rgb", raw);
  ASSERT_EQ(frames.size(), 12 * kFrameBytes);

  DecodedGif gif = ReadGif(RecordFile("clip.gif", run));
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  ASSERT_EQ(gif.frames.size(), 12u);
  EXPECT_TRUE(gif.loopsForever);
  for (size_t k = 0; k < gif.frames.size(); ++k) {
    EXPECT_EQ(gif.frames[k].delay, 5) << "20 frames a second";
    EXPECT_TRUE(ToRgb(gif.frames[k]) == frames.substr(k * kFrameBytes, kFrameBytes))
        << "frame " << k;
  }
}

TEST_F(RecordProgramTest, ImageMagickCountsTheFramesOfAGif) {
  if (!Found("identify")) GTEST_SKIP() << "ImageMagick's identify is not installed";
  RecordFile("count.gif", {"--frames", "9", "--clock-start", "5"});
  ProgramResult identify =
      RunProgram("/bin/sh", {"-c", "identify " + Quoted(out_ / "count.gif")}, {});
  EXPECT_EQ(identify.status, 0) << identify.err;
  EXPECT_EQ(Lines(identify.out).size(), 9u) << identify.out;
}

TEST_F(RecordProgramTest, APngIsThatFrameIndexedWithItsExactColours) {
  const Words run = {"--frames", "10", "--clock-start", "31337"};
  Words raw = run;
  raw.insert(raw.end(), {"--format", "rgb24"});
  const std::string frames = RecordFile("all.rgb", raw);
  for (int k : {0, 6, 9}) {
    SCOPED_TRACE(k);
    Words still = run;
    if (k != 9) still.insert(still.end(), {"--frame", std::to_string(k)});  // 9: the default
    std::string error;
    DecodedImage png = ReadPng(RecordFile("still-" + std::to_string(k) + ".png", still), &error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(png.colorType, 3) << "indexed";
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.palette.size(), 768u);
    EXPECT_TRUE(ToRgb(png) == frames.substr(k * kFrameBytes, kFrameBytes));
  }
}

TEST_F(RecordProgramTest, OverridesStandInForTheStoredSettingsAndNeverReachTheFile) {
  const Words run = {"--frames", "6", "--clock-start", "123", "--format", "rgb24"};
  Words overridden = run;
  overridden.insert(overridden.end(), {"--palpower", "2.5", "--particles", "40"});
  const std::string withOverrides = RecordFile("over.rgb", overridden);
  const std::string settings = config_ / "Quorvane/Blur.settings";
  EXPECT_FALSE(fs::exists(settings)) << "a recording writes no settings";
  const std::string defaults = RecordFile("defaults.rgb", run);
  EXPECT_FALSE(withOverrides == defaults);

  fs::create_directories(config_ / "Quorvane");
  const std::string mine = "palpower float 2.5\nnum_p int32 40\n";
  WriteTextFile(settings, mine);
  EXPECT_TRUE(RecordFile("stored.rgb", run) == withOverrides);
  EXPECT_TRUE(RecordFile("stored-over.rgb", overridden) == withOverrides);
  Words back = run;
  back.insert(back.end(), {"--palpower", "1", "--particles", "250"});
  EXPECT_TRUE(RecordFile("back.rgb", back) == defaults) << "the overrides beat the file";
  EXPECT_EQ(ReadTextFile(settings), mine);
}

// The settings file is never changed by a recording: one that is damaged,
// or no plain file at all, is recorded as the defaults and left as it is,
// where a run would move it aside.
TEST_F(RecordProgramTest, ADamagedSettingsFileIsRecordedAsTheDefaultsAndLeftAsItIs) {
  const Words run = {"--frames", "4", "--clock-start", "55", "--format", "rgb24"};
  const std::string defaults = RecordFile("defaults.rgb", run);
  const std::string folder = config_ / "Quorvane";
  const std::string settings = folder + "/Blur.settings";
  static constexpr char kJunkBytes[] = "\x7f" "ELF\x02\x01\0\0 junk\xff\xfe\n";
  const struct {
    const char* what;
    std::string text;  // empty: a named pipe in the file's place
    std::string said;
  } cases[] = {
      {"cut", "palpower float 2.5\nnum_p in", "damaged settings file " + settings + ", line 2: "},
      {"junk", std::string(kJunkBytes, sizeof kJunkBytes - 1),
       "damaged settings file " + settings + ", line 1: "},
      {"pipe", "", "the settings file " + settings + " is a named pipe, not a plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (c.text.empty()) {
      ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
    } else {
      WriteTextFile(settings, c.text);
    }
    const std::map<std::string, std::string> before = FolderContents(folder);
    Words args = {"--out", out_ / (std::string(c.what) + ".rgb"), "--quiet"};
    args.insert(args.end(), run.begin(), run.end());
    const ProgramResult result = Record(args);
    ExpectACleanRun(result);
    EXPECT_TRUE(ReadTextFile(out_ / (std::string(c.what) + ".rgb")) == defaults);
    EXPECT_TRUE(Contains(result.err, "quorvane: " + c.said)) << result.err;
    EXPECT_TRUE(Contains(result.err, "using the default settings (the file is left as it is)\n"))
        << result.err;
    EXPECT_EQ(FolderContents(folder), before) << "nothing moved aside or written";
    struct stat info {};
    ASSERT_EQ(lstat(settings.c_str(), &info), 0);
    EXPECT_EQ(S_ISFIFO(info.st_mode), c.text.empty());
  }
}

TEST_F(RecordProgramTest, AFailedWriteLeavesNoFileSaysWhatFailedAndExitsWithOne) {
  ProgramResult nowhere = Record({"--out", out_ / "missing/clip.gif", "--frames", "3"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_TRUE(Contains(nowhere.err, "cannot create " + out_ / "missing/clip.gif" +
                                        ": No such file or directory"))
      << nowhere.err;

  // The shell's file-size limit stands in for a full disk.
  const std::string target = out_ / "big.rgb";
  ProgramResult full =
      Shell("ulimit -f 1000; exec \"$Q\" record --out " + Quoted(target) + " --frames 20 --quiet");
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(Contains(full.err, "cannot write to " + target + ": File too large")) << full.err;
  EXPECT_TRUE(OutEntries().empty()) << "neither the file nor its temporary is left";

  // A reader that goes away early.
  if (!Found("bash")) GTEST_SKIP() << "bash is not installed, for a pipe whose reader goes early";
  auto env = Env();
  env["Q"] = kProgram;
  ProgramResult closed = RunProgram("/bin/bash",
                                    {"-c",
                                     "set -o pipefail; \"$Q\" record --out - --format rgb24 "
                                     "--frames 40 --quiet | head -c 10 >/dev/null"},
                                    env);
  EXPECT_EQ(closed.status, 1);
  EXPECT_TRUE(Contains(closed.err, "cannot write to standard output: Broken pipe")) << closed.err;
}

TEST_F(RecordProgramTest, TheProgressLineIsForATerminalOnly) {
  ProgramResult plain = Record({"--out", out_ / "a.gif", "--frames", "20"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(Contains(plain.err, "recorded")) << plain.err;

  if (!Found("script")) GTEST_SKIP() << "util-linux's script is not installed";
  // script gives the program a terminal and copies what it shows to stdout.
  auto onTerminal = [&](const std::string& args) {
    return Shell("script -qec \"\\\"$Q\\\" record " + args + "\" /dev/null");
  };
  ProgramResult shown = onTerminal("--out " + Quoted(out_ / "b.gif") + " --frames 20");
  EXPECT_EQ(shown.status, 0) << shown.out;
  EXPECT_TRUE(Contains(shown.out, "\rquorvane: recorded 20 of 20 frames")) << shown.out;

  ProgramResult quiet = onTerminal("--out " + Quoted(out_ / "c.gif") + " --frames 20 --quiet");
  EXPECT_EQ(quiet.status, 0) << quiet.out;
  EXPECT_FALSE(Contains(quiet.out, "recorded")) << quiet.out;

  ProgramResult toTerminal = onTerminal("--out - --format rgb24 --frames 2");
  EXPECT_EQ(toTerminal.status, 2);
  EXPECT_TRUE(Contains(toTerminal.out, "standard output is a terminal")) << toTerminal.out;
}

}  // namespace
