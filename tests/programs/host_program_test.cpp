// The quorvane program as a user runs it: exit statuses, what goes to which
// stream, and what it leaves in the settings folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

class HostProgramTest : public testing::Test {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) { return RunIn(kProgram, args, {}); }

  ProgramResult RunIn(const std::string& program, const std::vector<std::string>& args,
                      std::map<std::string, std::string> env) {
    env["XDG_CONFIG_HOME"] = config_.path();
    env["HOME"] = config_.path();
    // These runs are about the host, not the desktop: never on the user's screen.
    env.emplace("DISPLAY", "");
    env.emplace("WAYLAND_DISPLAY", "");
    return RunProgram(program, args, env);
  }

  // Puts text in place as the settings file, as a user who edited it would.
  void Store(const std::string& text) {
    fs::create_directories(config_ / "Quorvane");
    WriteTextFile(settings_, text);
  }

  TempFolder config_;
  std::string settings_ = config_ / "Quorvane/Blur.settings";
};

TEST_F(HostProgramTest, AFramesRunShowsOnlyTheSaversLinesAndLeavesTheDefaultsToEdit) {
  ProgramResult result = Run({"--offscreen", "--frames", "120"});
  ExpectACleanRun(result);
  std::string text = ReadTextFile(settings_);
  EXPECT_NE(text.find("\npalpower float 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nnum_p int32 250\n"), std::string::npos) << text;
}

TEST_F(HostProgramTest, AnExistingSettingsFileIsUsedAndNeverRewritten) {
  const std::string mine = "# my own\npalpower float 2.5\nnum_p int32 0\n";
  Store(mine);
  ProgramResult result = Run({"--frames", "20"});
  ExpectACleanRun(result);
  EXPECT_EQ(ReadTextFile(settings_), mine);
}

TEST_F(HostProgramTest, ADamagedSettingsFileIsReportedKeptAsideAndTheRunGoesOn) {
  const std::string damaged = "palpower float 2.5\nnum_p int32 lots\n";
  Store(damaged);
  ProgramResult result = Run({"--frames", "10"});
  ExpectACleanRun(result);
  EXPECT_NE(result.err.find("damaged settings file " + settings_ + ", line 2"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(ReadTextFile(settings_ + ".damaged"), damaged);
  EXPECT_NE(ReadTextFile(settings_).find("num_p int32 250"), std::string::npos);
}

TEST_F(HostProgramTest, HelpAndVersionGoToStandardOutput) {
  ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(StartsWith(help.out, "Usage: quorvane")) << help.out;
  EXPECT_EQ(help.err, "");

  ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  ASSERT_EQ(Lines(version.out).size(), 1u) << version.out;
  EXPECT_TRUE(StartsWith(version.out, "quorvane ")) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST_F(HostProgramTest, TheCommandsListNamesEveryFormatRecordWrites) {
  // The formats as record's own help lists them: "gif, png, ... or rgb24".
  const std::string record = Run({"record", "--help"}).out;
  const size_t at = record.find("--format FORMAT");
  ASSERT_NE(at, std::string::npos) << record;
  std::string list = record.substr(at + 15, record.find('(', at) - at - 15);
  for (const char* joint : {",", " or "}) {
    for (size_t i; (i = list.find(joint)) != std::string::npos;) list.replace(i, strlen(joint), " ");
  }
  std::string entry = Run({"--help"}).out;
  entry = entry.substr(entry.find("  record "), entry.find("  config ") - entry.find("  record "));
  std::transform(entry.begin(), entry.end(), entry.begin(), ::tolower);
  std::istringstream formats(list);
  for (std::string format; formats >> format;) {
    EXPECT_NE(entry.find(format), std::string::npos)
        << format << " in " << entry;
  }
}

TEST_F(HostProgramTest, AMissingOrBrokenAddOnIsReportedWithStatusTwo) {
  // A copy of the program in a tree of its own, which finds the platform
  // library through the library path but has no add-on beside it.
  TempFolder tree;
  fs::create_directories(tree / "bin");
  fs::copy_file(kProgram, tree / "bin/quorvane");
  const std::string addon = tree / "lib/quorvane/Blur.so";
  const std::map<std::string, std::string> env = {
      {"LD_LIBRARY_PATH", QUORVANE_ADDON_DIR}};

  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "broken add-on" : "missing add-on");
    if (broken) {
      fs::create_directories(tree / "lib/quorvane");
      WriteTextFile(addon, "not an add-on\n");
    }
    ProgramResult result = RunIn(tree / "bin/quorvane", {"--frames", "1"}, env);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_TRUE(StartsWith(lines[0], "quorvane: cannot load the saver add-on " + addon + ": "))
        << lines[0];
  }
}

TEST_F(HostProgramTest, WithoutAFrameCountTheRunEndsByItselfAfterFiveSeconds) {
  ProgramResult result = Run({});
  ExpectACleanRun(result);
  EXPECT_NE(result.err.find("offscreen display"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("5 seconds"), std::string::npos) << result.err;
}

}  // namespace

// Long enough for figures, sparks and the blur to have run many times over,
// with the shipped mask images put in place and read without a message.
TEST_F(HostProgramTest, LongRunsOfTheWholeEffectEndCleanly) {
  for (const char* frames : {"900", "3000"}) {
    SCOPED_TRACE(frames);
    ProgramResult result = Run({"--offscreen", "--frames", frames});
    ExpectACleanRun(result);
    EXPECT_TRUE(fs::is_regular_file(config_ / "QuorvaneBitmaps/beos.pcx"));
    EXPECT_TRUE(fs::is_regular_file(config_ / "QuorvaneBitmaps/beos2.pcx"));
  }
}

TEST_F(HostProgramTest, TheUsersOwnMaskImagesAreNeverReplaced) {
  fs::create_directories(config_ / "QuorvaneBitmaps");
  const std::string mine = "not a picture of ours";
  WriteTextFile(config_ / "QuorvaneBitmaps/beos.pcx", mine);
  ProgramResult result = Run({"--offscreen", "--frames", "2"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadTextFile(config_ / "QuorvaneBitmaps/beos.pcx"), mine);
  EXPECT_TRUE(fs::is_regular_file(config_ / "QuorvaneBitmaps/beos2.pcx"));
  // Ours is far too short to hold a palette, and the loader says so.
  EXPECT_NE(result.out.find("Error reading palette\n"), std::string::npos) << result.out;
}
