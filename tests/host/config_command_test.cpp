// quorvane config on the command line: --show, --set and --reset, the
// panel's ranges, and the settings file left alone by a refused value.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// QUORVANE_BIN_DIR has to be a string literal macro, because it is joined to "/quorvane" by
// literal concatenation at compile time.
const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

class ConfigCommandTest : public testing::Test {
 protected:
  ProgramResult Config(std::vector<std::string> args) {
    args.insert(args.begin(), "config");
    return RunProgram(kProgram, args,
                      {{"XDG_CONFIG_HOME", config_.path()},
                       {"HOME", config_.path()},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""}});
  }
  std::string SettingsPath() const { return config_ / "Quorvane/Blur.settings"; }
  void Store(const std::string& text) {
    std::filesystem::create_directories(config_ / "Quorvane");
    WriteTextFile(SettingsPath(), text);
  }
  std::string Stored() const { return ReadTextFile(SettingsPath()); }

  TempFolder config_;
};

TEST_F(ConfigCommandTest, ShowGivesTheDefaultsWithoutWritingAnything) {
  const ProgramResult result = Config({"--show"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "palpower=1\nnum_p=250\n");
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(ConfigCommandTest, SetWritesWhatTheNextRunReadsAndKeepsOtherFields) {
  Store("# mine\npalpower float 1.5\nnum_p int32 100\nextra int32 7\n");
  // Both spellings of the option are covered. In the joined one the first equals sign ends the
  // option name and the second parts the field from its value.
  ProgramResult result = Config({"--set", "palpower=2.5", "--set=num_p=400"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const std::string stored = Stored();
  EXPECT_NE(stored.find("palpower float 2.5\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("num_p int32 400\n"), std::string::npos) << stored;
  // A field the panel does not know must survive the rewrite. Nothing is asserted about the "#
  // mine" line.
  EXPECT_NE(stored.find("extra int32 7\n"), std::string::npos) << stored;

  result = Config({"--show"});
  EXPECT_EQ(result.out, "palpower=2.5\nnum_p=400\n");

  // The reset takes effect before the show in the same command, so the defaults are printed and
  // not 2.5 and 400.
  result = Config({"--reset", "--show"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "palpower=1\nnum_p=250\n");
}

TEST_F(ConfigCommandTest, TheEndsOfThePanelsRangesAreTaken) {
  struct Case {
    std::string set;
    std::string shown;
  };
  // The cases share one settings file, so earlier values remain and the output is searched, not
  // compared whole. The newline in each expected text stops a longer number from matching.
  for (const Case& c : {Case{"palpower=1", "palpower=1\n"}, Case{"palpower=5.00", "palpower=5\n"},
                        Case{"palpower=2.56", "palpower=2.56\n"}, Case{"palpower=3.0", "palpower=3\n"},
                        Case{"num_p=0", "num_p=0\n"}, Case{"num_p=1000", "num_p=1000\n"}}) {
    SCOPED_TRACE(c.set);
    const ProgramResult result = Config({"--set", c.set, "--show"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
  }
}

TEST_F(ConfigCommandTest, ARefusedValueNamesItsFieldAndRangeAndChangesNothing) {
  const std::string before = "palpower float 2.5\nnum_p int32 300\n";
  Store(before);
  struct Case {
    std::string set;
    std::string named;
  };
  const std::string kContrast = "for palpower: ";
  const std::string kCount = "for num_p: ";
  for (const Case& c : {Case{"num_p=5000", kCount}, Case{"num_p=1001", kCount},
                        Case{"num_p=-1", kCount}, Case{"num_p=abc", kCount},
                        Case{"num_p=4.5", kCount}, Case{"num_p=", kCount},
                        Case{"num_p=99999999999999999999", kCount},
                        Case{"palpower=0.99", kContrast}, Case{"palpower=5.01", kContrast},
                        Case{"palpower=-2", kContrast}, Case{"palpower=abc", kContrast},
                        Case{"palpower=2.567", kContrast}, Case{"palpower=nan", kContrast},
                        Case{"palpower=1e1", kContrast}, Case{"palpower=", kContrast},
                        Case{"palpower=3.", kContrast}, Case{"palpower=.5", kContrast}}) {
    SCOPED_TRACE(c.set);
    // A good value given with it is not written either.
    const ProgramResult result = Config({"--set", "num_p=10", "--set", c.set});
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
    const std::string range = c.named == kCount ? "from 0 to 1000" : "from 1.00 to 5.00";
    EXPECT_NE(lines[0].find(range), std::string::npos) << lines[0];
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(ConfigCommandTest, WrongWordsAreUsageErrors) {
  Store("num_p int32 300\n");
  // The first entry names its type because the list's element type is deduced from it; the bare
  // braces after it offer nothing to deduce from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--set"}, {"--set", "frob=1"}, {"--set", "num_p"},
        {"--bogus"}, {"extra"}}) {
    SCOPED_TRACE(args.front());
    const ProgramResult result = Config(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_FALSE(result.err.empty());
    EXPECT_EQ(Stored(), "num_p int32 300\n");
  }
  const ProgramResult help = Config({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--set NAME=VALUE"), std::string::npos);
}

TEST_F(ConfigCommandTest, WithoutADesktopTheWindowPointsAtTheCommandLine) {
  const ProgramResult result = Config({});
  // Status 1 marks a run that could not open its window, as opposed to 2 for wrong arguments.
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_NE(lines[0].find("no desktop display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--show"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--set"), std::string::npos) << lines[0];
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

}  // namespace
