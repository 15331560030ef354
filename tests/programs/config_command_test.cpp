// quorvane config on the command line: --show, --set and --reset, the
// panel's ranges, and the settings file left alone by a refused value.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <Message.h>

#include "common/hosting/addon.h"
#include "common/settings/saver_settings.h"
#include "common/settings/settings_format.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

// What a run makes of a stored settings text, told by the saver itself: a
// run hands the saver the stored message (none of a damaged file), and the
// saver's SaveState gives back the settings it took from it.
std::string WhatARunUses(const std::string& text) {
  static const std::unique_ptr<quorvane::SaverAddon> addon = [] {
    std::string error;
    auto loaded = quorvane::SaverAddon::Load(QUORVANE_ADDON_DIR "/Blur.so", &error);
    EXPECT_NE(loaded, nullptr) << error;
    return loaded;
  }();
  if (!addon) return "no add-on";
  BMessage stored;
  quorvane::SettingsDamage damage;
  if (!quorvane::ParseSettingsText(text, &stored, &damage)) stored = BMessage();
  const std::unique_ptr<BScreenSaver> saver = addon->Instantiate(&stored);
  BMessage state;
  if (!saver || saver->SaveState(&state) != B_OK) return "no saver";
  quorvane::SaverSettings used;
  if (state.FindFloat("palpower", &used.palpower) != B_OK ||
      state.FindInt32("num_p", &used.particles) != B_OK) {
    return "the saver saved no settings";
  }
  return quorvane::ShowSettings(used);
}

class ConfigCommandTest : public testing::Test {
 protected:
  ProgramResult Config(std::vector<std::string> args) { return ConfigIn(config_.path(), args); }
  ProgramResult ConfigIn(const std::string& home, std::vector<std::string> args) {
    args.insert(args.begin(), "config");
    return RunProgram(kProgram, args,
                      {{"XDG_CONFIG_HOME", home},
                       {"HOME", home},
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
  ProgramResult result = Config({"--set", "palpower=2.5", "--set=num_p=400"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const std::string stored = Stored();
  EXPECT_NE(stored.find("palpower float 2.5\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("num_p int32 400\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("extra int32 7\n"), std::string::npos) << stored;

  result = Config({"--show"});
  EXPECT_EQ(result.out, "palpower=2.5\nnum_p=400\n");

  result = Config({"--reset", "--show"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "palpower=1\nnum_p=250\n");
}

TEST_F(ConfigCommandTest, ShowPrintsWhatARunUsesAndChangesNothing) {
  static constexpr char kJunkBytes[] = "\x7f" "ELF\x02\x01\0\0 junk\xff\xfe\n";
  const struct {
    const char* name;
    std::string text;
    std::string shown;
    bool damaged = false;
  } cases[] = {
      {"a contrast that is no number", "palpower float nan\nnum_p int32 400\n",
       "palpower=1\nnum_p=400\n"},
      {"an infinite contrast", "palpower float inf\n", "palpower=1\nnum_p=250\n"},
      {"a negative infinite contrast", "palpower float -inf\n", "palpower=1\nnum_p=250\n"},
      {"a negative contrast", "palpower float -5\n", "palpower=-5\nnum_p=250\n"},
      {"a contrast past the panel's range", "palpower float 7.25\nnum_p int32 0\n",
       "palpower=7.25\nnum_p=0\n"},
      {"the smallest float", "palpower float 1e-45\n", "palpower=1e-45\nnum_p=250\n"},
      {"a negative count", "num_p int32 -5\n", "palpower=1\nnum_p=0\n"},
      {"a count past the range", "num_p int32 99999\n", "palpower=1\nnum_p=1000\n"},
      {"the largest count", "num_p int32 2147483647\n", "palpower=1\nnum_p=1000\n"},
      {"a count too large for its type", "palpower float 3\nnum_p int32 99999999999\n",
       "palpower=1\nnum_p=250\n", true},
      {"both of another type", "palpower int32 3\nnum_p float 400\n", "palpower=1\nnum_p=250\n"},
      {"a contrast as int8", "palpower int8 3\nnum_p int32 12\n", "palpower=1\nnum_p=12\n"},
      {"a field given twice", "palpower float 2.5\npalpower float 4\nnum_p int32 300\n",
       "palpower=2.5\nnum_p=300\n"},
      {"a line cut short", "palpower float 2.5\nnum_p in", "palpower=1\nnum_p=250\n", true},
      {"an unknown type", "palpower float 2.5\nnum_p int64 5\n", "palpower=1\nnum_p=250\n",
       true},
      {"binary junk", std::string(kJunkBytes, sizeof kJunkBytes - 1), "palpower=1\nnum_p=250\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.text);
    const std::map<std::string, std::string> before = FolderContents(config_.path());

    const ProgramResult result = Config({"--show"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.shown);
    EXPECT_EQ(WhatARunUses(c.text), c.shown);
    EXPECT_EQ(FolderContents(config_.path()), before) << "--show only reads";
    if (c.damaged) {
      const std::vector<std::string> lines = Lines(result.err);
      ASSERT_EQ(lines.size(), 1u) << result.err;
      EXPECT_EQ(lines[0].rfind("quorvane: damaged settings file " + SettingsPath() + ", line ", 0),
                0u)
          << lines[0];
      EXPECT_NE(lines[0].find("the file is left as it is"), std::string::npos) << lines[0];
    } else {
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST_F(ConfigCommandTest, ShowMakesNoSettingsFolder) {
  const std::string home = config_ / "not/there/yet";
  const ProgramResult result = ConfigIn(home, {"--show"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "palpower=1\nnum_p=250\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(FolderContents(config_.path()).empty());
}

// A command that writes the settings keeps the damaged file aside before it
// replaces it, as a run does.
TEST_F(ConfigCommandTest, SetOverADamagedFileKeepsTheDamagedOneAside) {
  const std::string damaged = "palpower float 2.5\nnum_p in";
  Store(damaged);
  const ProgramResult result = Config({"--set", "num_p=30", "--show"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "palpower=1\nnum_p=30\n");
  EXPECT_NE(result.err.find("moved it to " + SettingsPath() + ".damaged"), std::string::npos)
      << result.err;
  EXPECT_EQ(ReadTextFile(SettingsPath() + ".damaged"), damaged);
  EXPECT_NE(Stored().find("\nnum_p int32 30\n"), std::string::npos) << Stored();
}

TEST_F(ConfigCommandTest, TheEndsOfThePanelsRangesAreTaken) {
  struct Case {
    std::string set;
    std::string shown;
  };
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
                        Case{"palpower=5.001", kContrast}, Case{"palpower=nan", kContrast},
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

TEST_F(ConfigCommandTest, TheHelpSaysHowToSetASetting) {
  const ProgramResult help = Config({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--set NAME=VALUE"), std::string::npos);
}

TEST_F(ConfigCommandTest, WithoutADesktopTheWindowPointsAtTheCommandLine) {
  const ProgramResult result = Config({});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_NE(lines[0].find("no desktop display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--show"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--set"), std::string::npos) << lines[0];
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

// XScreenSaver's list in a home that holds something else than a good
// ~/.xscreensaver: one line saying why, status 1, and the file, and any
// backup of it, as they were. The daemon's own runs are in the XScreenSaver
// suite.
TEST_F(ConfigCommandTest, AListThatCannotBeChangedIsLeftAsItWas) {
  namespace fs = std::filesystem;
  const std::string list = "timeout:\t0:10:00\nprograms:\tmaze --root \\n\n";
  const struct {
    const char* what;
    std::string file;  // empty: what setUp makes is all
    std::function<void(const fs::path&)> setUp;
    const char* said;
    bool removing = true;  // taking the saver out fails too (it has something to write)
  } cases[] = {
      {"a folder", "", [](const fs::path& home) { fs::create_directory(home / ".xscreensaver"); },
       "is a folder, not a plain file"},
      {"a named pipe", "",
       [](const fs::path& home) { mkfifo((home / ".xscreensaver").c_str(), 0600); },
       "is a named pipe, not a plain file"},
      {"no list", "timeout:\t0:10:00\n# programs: none\n", nullptr,
       "it has no programs: setting"},
      {"two lists", list + list, nullptr, "more than one programs: setting (lines 2 and 4)"},
      {"a backup that cannot be written", list,
       [](const fs::path& home) { fs::create_directory(home / ".xscreensaver.bak"); },
       "cannot keep a backup", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder home;
    if (!c.file.empty()) WriteTextFile(home / ".xscreensaver", c.file);
    if (c.setUp) c.setUp(home.path());
    std::vector<std::string> options = {"--add-to-xscreensaver"};
    if (c.removing) options.push_back("--remove-from-xscreensaver");
    for (const std::string& option : options) {
      SCOPED_TRACE(option);
      const ProgramResult result = ConfigIn(home.path(), {option});
      EXPECT_EQ(result.status, 1);
      const std::vector<std::string> lines = Lines(result.err);
      ASSERT_EQ(lines.size(), 1u) << result.err;
      EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find(".xscreensaver"), std::string::npos) << lines[0];
      if (!c.file.empty()) {
        EXPECT_EQ(ReadTextFile(home / ".xscreensaver"), c.file);
      }
      EXPECT_FALSE(fs::is_regular_file(home / ".xscreensaver.bak"));
    }
  }
}

TEST_F(ConfigCommandTest, TheListIsChangedThroughALinkToTheUsersFile) {
  namespace fs = std::filesystem;
  const std::string list = "programs:\t\\\n\tmaze --root \\n\\\n\n";
  WriteTextFile(config_ / "dotfiles-xscreensaver", list);
  fs::create_symlink("dotfiles-xscreensaver", config_ / ".xscreensaver");
  ProgramResult result = Config({"--add-to-xscreensaver"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("number 2"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_symlink(config_ / ".xscreensaver"));
  EXPECT_NE(ReadTextFile(config_ / "dotfiles-xscreensaver").find("quorvane -root"),
            std::string::npos);
  EXPECT_EQ(ReadTextFile(config_ / ".xscreensaver.bak"), list);
  result = Config({"--remove-from-xscreensaver"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadTextFile(config_ / "dotfiles-xscreensaver"), list);
}

TEST_F(ConfigCommandTest, TheListsOptionsGoAlone) {
  const std::vector<std::string> cases[] = {
      {"--add-to-xscreensaver", "--remove-from-xscreensaver"},
      {"--show", "--add-to-xscreensaver"},
      {"--remove-from-xscreensaver", "--set", "num_p=10"},
      {"--reset", "--add-to-xscreensaver"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const ProgramResult result = Config(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("xscreensaver goes alone"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(config_ / ".xscreensaver"));
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
  }
  const ProgramResult result = Config({"--remove-from-xscreensaver"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("not in XScreenSaver's list: there is no"), std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(config_ / ".xscreensaver"));
}

}  // namespace
