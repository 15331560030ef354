// quorvane config on the command line: --show, --set and --reset, the
// panel's ranges, and the settings file left alone by a refused value.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <Message.h>

#include "common/hosting/addon.h"
#include "common/settings/saver_settings.h"
#include "common/settings/settings_format.h"
#include "support/in_child.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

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

// What the system says of a file, not past a link.
struct stat LookAt(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

const std::string kList = "timeout:\t0:10:00\nprograms:\t\\\n\tmaze --root \\n\\\n\n";

// The backup is the program's own file: whatever is at its name (a link to
// another file, a link that leads nowhere, one to a device, a named pipe)
// is replaced by a plain file that holds the list as it was, and nothing is
// written through it or into it.
TEST_F(ConfigCommandTest, TheBackupReplacesWhateverIsAtItsName) {
  namespace fs = std::filesystem;
  using Setup = std::function<void(const fs::path&)>;
  const struct {
    const char* what;
    Setup setUp;
    Setup check;  // what it led to is as it was
  } cases[] = {
      {"a link to another file",
       [](const fs::path& home) {
         WriteTextFile(home / "notes", "mine\n");
         fs::create_symlink("notes", home / ".xscreensaver.bak");
       },
       [](const fs::path& home) { EXPECT_EQ(ReadTextFile(home / "notes"), "mine\n"); }},
      {"a link that leads nowhere",
       [](const fs::path& home) { fs::create_symlink("nowhere", home / ".xscreensaver.bak"); },
       [](const fs::path& home) { EXPECT_FALSE(fs::exists(fs::symlink_status(home / "nowhere"))); }},
      {"a link to a full device",
       [](const fs::path& home) { fs::create_symlink("/dev/full", home / ".xscreensaver.bak"); },
       [](const fs::path&) { EXPECT_TRUE(S_ISCHR(LookAt("/dev/full").st_mode)); }},
      {"a named pipe",
       [](const fs::path& home) { mkfifo((home / ".xscreensaver.bak").c_str(), 0600); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder home;
    WriteTextFile(home / ".xscreensaver", kList);
    c.setUp(home.path());
    for (const char* option : {"--add-to-xscreensaver", "--remove-from-xscreensaver"}) {
      SCOPED_TRACE(option);
      const std::string before = ReadTextFile(home / ".xscreensaver");
      const ProgramResult result = ConfigIn(home.path(), {option});
      EXPECT_EQ(result.status, 0) << result.err;
      // Read only as a plain file: a pipe would keep the test waiting.
      ASSERT_TRUE(S_ISREG(LookAt(home / ".xscreensaver.bak").st_mode));
      EXPECT_EQ(ReadTextFile(home / ".xscreensaver.bak"), before);
      if (c.check) c.check(home.path());
    }
    EXPECT_EQ(ReadTextFile(home / ".xscreensaver"), kList);
  }
}

// A change another program writes while the list is being written (the
// daemon's settings dialog, during the seconds a slow disk takes to sync
// the new file) is not written over: the edit starts again from the file
// as it is now, and the backup holds that.
TEST_F(ConfigCommandTest, AChangeWrittenMeanwhileIsKept) {
  namespace fs = std::filesystem;
  WriteTextFile(config_ / ".xscreensaver", kList);
  const std::string gate = config_ / "gate";
  WriteTextFile(gate, "");
  std::string preload = QUORVANE_PAUSED_SYNC;
  if (const char* more = std::getenv("LD_PRELOAD")) preload += std::string(":") + more;
  std::string asan = "verify_asan_link_order=0";
  if (const char* options = std::getenv("ASAN_OPTIONS")) asan = options + (":" + asan);
  ProgramResult result;
  std::thread config([&] {
    result = RunProgram(kProgram, {"config", "--add-to-xscreensaver"},
                        {{"HOME", config_.path()},
                         {"XDG_CONFIG_HOME", config_.path()},
                         {"DISPLAY", ""},
                         {"WAYLAND_DISPLAY", ""},
                         {"LD_PRELOAD", preload},
                         {"ASAN_OPTIONS", asan},
                         {"QUORVANE_TEST_SYNC_GATE", gate}});
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(gate + ".reached") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool reached = fs::exists(gate + ".reached");
  // As the dialog writes it: a new file put in the old one's place.
  const std::string changed = "timeout:\t0:05:00\nprograms:\t\\\n\tmaze --root \\n\\\n\n";
  WriteTextFile(config_ / ".xscreensaver.new", changed);
  fs::rename(config_ / ".xscreensaver.new", config_ / ".xscreensaver");
  fs::remove(gate);
  config.join();
  ASSERT_TRUE(reached) << "the program never synced a file: " << result.err;
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string now = ReadTextFile(config_ / ".xscreensaver");
  EXPECT_EQ(now.rfind("timeout:\t0:05:00\n", 0), 0u) << now;
  EXPECT_NE(now.find("quorvane -root"), std::string::npos) << now;
  EXPECT_EQ(ReadTextFile(config_ / ".xscreensaver.bak"), changed);
}

// Run by root for a user's home (sudo -E keeps HOME), the list and its
// backup stay the user's, the list with its own mode, so that the user's
// daemon still reads it; run by a user on another user's file in the
// user's home, which replacing would make the user's, it is refused.
TEST_F(ConfigCommandTest, TheListStaysItsOwners) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be root and to make another user's files";
  const UnprivilegedUser user = TheUnprivilegedUser();
  {
    TempFolder home;
    WriteTextFile(home / ".xscreensaver", kList);
    chmod((home / ".xscreensaver").c_str(), 0600);
    GiveTo(user, home.path());
    for (const char* option : {"--add-to-xscreensaver", "--remove-from-xscreensaver"}) {
      SCOPED_TRACE(option);
      const ProgramResult result = ConfigIn(home.path(), {option});
      EXPECT_EQ(result.status, 0) << result.err;
      for (const char* name : {".xscreensaver", ".xscreensaver.bak"}) {
        SCOPED_TRACE(name);
        const struct stat info = LookAt(home / name);
        EXPECT_EQ(info.st_uid, user.ids.uid);
        EXPECT_EQ(info.st_gid, user.ids.gid);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
      }
    }
  }
  const ProgramForUser program(user, kProgram);
  if (program.Path().empty()) GTEST_SKIP() << program.Problem();
  TempFolder home;
  GiveTo(user, home.path());
  WriteTextFile(home / ".xscreensaver", kList);  // root's
  const ProgramResult result = program.Run({"config", "--add-to-xscreensaver"},
                                           {{"HOME", home.path()},
                                            {"XDG_CONFIG_HOME", home.path()},
                                            {"DISPLAY", ""},
                                            {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_NE(lines[0].find("belongs to root"), std::string::npos) << lines[0];
  EXPECT_EQ(ReadTextFile(home / ".xscreensaver"), kList);
  EXPECT_EQ(LookAt(home / ".xscreensaver").st_uid, 0u);
  EXPECT_FALSE(std::filesystem::exists(home / ".xscreensaver.bak"));
}

// Under a file size limit (ulimit -f) smaller than the list, writing it is
// a failed write that is said, not a death by SIGXFSZ: status 1, one line
// naming the cause, and the list as it was.
TEST_F(ConfigCommandTest, AFileSizeLimitIsSaidAndLeavesTheListAsItWas) {
  std::string list = "programs:\t\\\n";
  for (int i = 0; i < 200; ++i) list += "\t\t\t\tmaze --root -delay " + std::to_string(i) + " \\n\\\n";
  list += "\n";
  WriteTextFile(config_ / ".xscreensaver", list);
  ProgramResult result;
  const std::string answer = InChild([&]() -> std::string {
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no limit";
    result = Config({"--add-to-xscreensaver"});
    return std::to_string(result.status) + "\n" + result.err;
  });
  const std::vector<std::string> lines = Lines(answer);
  ASSERT_EQ(lines.size(), 2u) << answer;
  EXPECT_EQ(lines[0], "1");
  EXPECT_NE(lines[1].find(std::strerror(EFBIG)), std::string::npos) << lines[1];
  EXPECT_EQ(ReadTextFile(config_ / ".xscreensaver"), list);
}

// What adding and taking out say: a disabled entry of the saver's is said
// to be disabled, with how to enable it; each entry taken out is named by
// its number, and the user's own entries that run quorvane are said to stay.
TEST_F(ConfigCommandTest, TheListsMessagesNameEachEntry) {
  const std::string disabled = "programs:\t\\\n\tmaze --root \\n\\\n-\tquorvane -root \\n\\\n\n";
  WriteTextFile(config_ / ".xscreensaver", disabled);
  ProgramResult result = Config({"--add-to-xscreensaver"});
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::string> lines = Lines(result.err);
  ASSERT_EQ(lines.size(), 2u) << result.err;
  EXPECT_NE(lines[0].find("number 2, but disabled"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("xscreensaver-settings"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("on line 3"), std::string::npos) << lines[0];
  EXPECT_EQ(ReadTextFile(config_ / ".xscreensaver"), disabled);
  EXPECT_FALSE(std::filesystem::exists(config_ / ".xscreensaver.bak"));

  const std::string copies =
      "programs:\t\\\n\tquorvane -root \\n\\\n\t\"Q\" quorvane -root -palpower 2 \\n\\\n"
      "-\tquorvane -root \\n\\\n\n";
  WriteTextFile(config_ / ".xscreensaver", copies);
  result = Config({"--remove-from-xscreensaver"});
  EXPECT_EQ(result.status, 0) << result.err;
  lines = Lines(result.err);
  ASSERT_EQ(lines.size(), 2u) << result.err;
  EXPECT_NE(lines[0].find("took 2 copies of \"quorvane -root\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("numbers 1 and 3"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("left number 2"), std::string::npos) << lines[1];
  EXPECT_EQ(ReadTextFile(config_ / ".xscreensaver"),
            "programs:\t\\\n\t\"Q\" quorvane -root -palpower 2 \\n\\\n\n");
}

}  // namespace
