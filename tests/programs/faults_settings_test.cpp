// The settings file when things go wrong around it: damaged by hand, made
// read-only, its folder missing or in the way, the disk full or read-only
// while saving, and the saving process killed halfway. Each time the user is
// told plainly, the run goes on, and the previous file survives whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <Message.h>

#include "common/settings/settings_file.h"
#include "common/settings/settings_format.h"
#include "support/private_mount.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

ProgramResult RunSaverWith(const std::string& configHome) {
  return RunProgram(kProgram, {"--offscreen", "--frames", "10"},
                    {{"XDG_CONFIG_HOME", configHome},
                     {"HOME", configHome},
                     {"DISPLAY", ""},
                     {"WAYLAND_DISPLAY", ""}});
}

void ExpectTheRunEnded(const ProgramResult& result) {
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("FPS: "), std::string::npos) << result.out;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (auto& entry : fs::directory_iterator(folder, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Settings with `fields` numbered fields, their names padded to `width`.
BMessage Settings(int fields, float value, size_t width = 0) {
  BMessage message;
  for (int i = 0; i < fields; ++i) {
    std::string name = "field_" + std::to_string(i);
    name.resize(std::max(width, name.size()), '_');
    message.AddFloat(name.c_str(), value + static_cast<float>(i));
  }
  return message;
}

std::string TextOf(const BMessage& message) {
  std::string text;
  std::string error;
  EXPECT_TRUE(FormatSettingsText(message, &text, &error)) << error;
  return text;
}

void SkipOrExpectNothingWrong(const std::string& answer) {
  if (answer.rfind(private_mount::kSkipped, 0) == 0) GTEST_SKIP() << answer;
  EXPECT_EQ(answer, "");
}

TEST(SettingsFaults, ADamagedFileIsKeptAsideByteForByteAndTheRunGoesOnWithTheDefaults) {
  static constexpr char kJunkBytes[] = "\x7f" "ELF\x02\x01\x01\0\0\0 junk\xff\xfe\n";
  const std::string kJunk(kJunkBytes, sizeof kJunkBytes - 1);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"binary junk", kJunk},
      {"a line cut short by a crash", "palpower float 2.5\nnum_p in"},
      {"a number out of range", "num_p int32 99999999999\n"},
      {"a type the file has no word for", "num_p int64 5\n"},
      {"one name with two types", "num_p int32 5\nnum_p float 5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder config;
    fs::create_directories(config / "Quorvane");
    const std::string path = config / "Quorvane/Blur.settings";
    WriteTextFile(path, c.text);

    const ProgramResult result = RunSaverWith(config.path());
    ExpectTheRunEnded(result);
    EXPECT_NE(result.err.find("quorvane: damaged settings file " + path + ", line "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ReadTextFile(path + ".damaged"), c.text);
    EXPECT_NE(ReadTextFile(path).find("\nnum_p int32 250\n"), std::string::npos);
  }
}

TEST(SettingsFaults, AReadOnlyFileIsReadAndNeverTouched) {
  TempFolder config;
  fs::create_directories(config / "Quorvane");
  const std::string path = config / "Quorvane/Blur.settings";
  const std::string mine = "palpower float 3\nnum_p int32 7\n";
  WriteTextFile(path, mine);
  chmod(path.c_str(), 0444);

  const ProgramResult result = RunSaverWith(config.path());
  ExpectTheRunEnded(result);
  EXPECT_EQ(result.err.find("settings"), std::string::npos) << result.err;
  EXPECT_EQ(ReadTextFile(path), mine);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// What lies in the settings folder, and the settings file's owner, mode
// and inode: a file replaced by one of the same bytes is not left as it is.
struct FolderState {
  std::map<std::string, std::string> entries;
  uid_t owner = 0;
  mode_t mode = 0;
  ino_t inode = 0;
  bool operator==(const FolderState&) const = default;
};

FolderState StateOf(const std::string& folder, const std::string& file) {
  FolderState state;
  for (auto& entry : fs::directory_iterator(folder)) {
    state.entries[entry.path().filename()] = ReadTextFile(entry.path());
  }
  struct stat info {};
  stat(file.c_str(), &info);
  state.owner = info.st_uid;
  state.mode = info.st_mode;
  state.inode = info.st_ino;
  return state;
}

// A settings file the user may not read (another owner's of mode 0600; the
// test's own of mode 0000 where it is no root) is no damage: every command
// names it with the reason and leaves it as it is, and an earlier damaged
// copy beside it too. A run goes on with the defaults and makes no file of
// its own; a command whose job is to write the file fails and writes nothing.
TEST(SettingsFaults, AFileThatCannotBeReadIsNamedAndLeftAsItIs) {
  const UnprivilegedUser user = TheUnprivilegedUser();
  const ProgramForUser program(user, kProgram);
  if (program.Path().empty()) GTEST_SKIP() << program.Problem();
  const auto ran = [](const ProgramResult& result) {
    EXPECT_NE(result.out.find("FPS: "), std::string::npos) << result.out;
  };
  const auto showedTheDefaults = [](const ProgramResult& result) {
    EXPECT_EQ(result.out, "palpower=1\nnum_p=250\n");
  };
  const auto recorded = [](const ProgramResult& result) {
    EXPECT_EQ(result.out.size(), 2u * 640 * 480 * 3);
  };
  const auto nothing = [](const ProgramResult& result) { EXPECT_EQ(result.out, ""); };
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string tail;  // after the reason on the one line said
    std::function<void(const ProgramResult&)> out;
  } cases[] = {
      {"a run", {"--offscreen", "--frames", "10"}, 0, "; using the default settings", ran},
      {"a recording",
       {"record", "--frames", "2", "--format", "rgb24", "--quiet", "--out", "-"},
       0,
       "; using the default settings",
       recorded},
      {"config --show", {"config", "--show"}, 0, "; using the default settings", showedTheDefaults},
      {"config --set", {"config", "--set", "num_p=40", "--show"}, 1, "", nothing},
      {"config --reset", {"config", "--reset"}, 1, "", nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder config;
    fs::create_directories(config / "Quorvane");
    const std::string path = config / "Quorvane/Blur.settings";
    WriteTextFile(path + ".damaged", "an earlier damaged copy\n");
    GiveTo(user, config.path());
    WriteTextFile(path, "palpower float 3\nnum_p int32 7\n");
    MakeUnreadableFor(user, path);
    const FolderState before = StateOf(config / "Quorvane", path);

    const ProgramResult result = program.Run(c.args, {{"XDG_CONFIG_HOME", config.path()},
                                                      {"HOME", config.path()},
                                                      {"DISPLAY", ""},
                                                      {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(result.status, c.status) << result.err;
    c.out(result);
    // A run also tells of the shipped pictures it puts in place.
    std::vector<std::string> said;
    for (const std::string& line : Lines(result.err)) {
      if (line.find("settings") != std::string::npos) said.push_back(line);
    }
    EXPECT_EQ(said, std::vector<std::string>{"quorvane: cannot read " + path + ": " +
                                             std::strerror(EACCES) + c.tail})
        << result.err;
    EXPECT_TRUE(StateOf(config / "Quorvane", path) == before) << "the settings folder changed";
  }
}

TEST(SettingsFaults, AFolderThatCannotBeUsedIsToldAndTheRunGoesOn) {
  const struct {
    const char* name;
    // Makes the trouble under root and answers the settings home to use.
    std::function<std::string(const std::string& root)> make;
    std::string said;
  } cases[] = {
      {"the settings home under a plain file",
       [](const std::string& root) {
         WriteTextFile(root + "/plain", "x");
         return root + "/plain/config";
       },
       "quorvane: cannot make the user settings folder "},
      {"a plain file where the Quorvane folder goes",
       [](const std::string& root) {
         WriteTextFile(root + "/Quorvane", "mine");
         return root;
       },
       "quorvane: cannot save the settings: "},
      {"a settings home that does not exist yet",
       [](const std::string& root) { return root + "/not/there/yet"; },
       "quorvane: created the settings file "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    const std::string home = c.make(root.path());
    const std::map<std::string, std::string> before = [&] {
      std::map<std::string, std::string> files;
      for (auto& entry : fs::recursive_directory_iterator(root.path())) {
        if (entry.is_regular_file()) files[entry.path()] = ReadTextFile(entry.path());
      }
      return files;
    }();

    const ProgramResult result = RunSaverWith(home);
    ExpectTheRunEnded(result);
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    for (const auto& [path, text] : before) EXPECT_EQ(ReadTextFile(path), text) << path;
  }
}

// A settings home as long as a path may be, and longer: what can be used is
// used, and what cannot is named with the system's reason, from every
// command.
std::string LongFolder(const std::string& root, size_t length, size_t part) {
  std::string path = root;
  while (path.size() < length) path += "/" + std::string(std::min(part, length - path.size()), 'q');
  return path;
}

TEST(SettingsFaults, ASettingsHomeOfElevenHundredCharactersIsUsedLikeAnyOther) {
  TempFolder root;
  const std::string home = LongFolder(root.path(), 1100, 100);

  const ProgramResult run = RunSaverWith(home);
  ExpectTheRunEnded(run);
  EXPECT_EQ(run.out.find("Could not open"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("created the settings file " + home + "/Quorvane/Blur.settings"),
            std::string::npos)
      << run.err;

  const ProgramResult set = RunProgram(kProgram, {"config", "--set", "num_p=30", "--show"},
                                       {{"XDG_CONFIG_HOME", home}, {"HOME", home}});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "palpower=1\nnum_p=30\n");
}

TEST(SettingsFaults, ASettingsHomeTooLongToUseIsNamedWithTheReason) {
  const std::string tooLong = std::strerror(ENAMETOOLONG);
  const struct {
    const char* name;
    size_t length;
    size_t part;
  } cases[] = {
      {"one folder's name longer than a name may be", 300, 300},
      {"a path longer than any path may be", PATH_MAX + 200, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    const std::string home = LongFolder(root.path(), c.length, c.part);
    const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", home}, {"HOME", home}};

    const ProgramResult run = RunSaverWith(home);
    ExpectTheRunEnded(run);
    EXPECT_NE(run.err.find("quorvane: cannot make the user settings folder " + home + ": " +
                           tooLong + "; using the default settings\n"),
              std::string::npos)
        << run.err;
    // The saver's own line names the picture it could not open.
    EXPECT_NE(run.out.find("Could not open " + home + "/QuorvaneBitmaps/beos.pcx\n"),
              std::string::npos)
        << run.out;

    const ProgramResult show = RunProgram(kProgram, {"config", "--show"}, env);
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(show.out, "palpower=1\nnum_p=250\n");
    EXPECT_NE(show.err.find(home + "/Quorvane/Blur.settings: " + tooLong), std::string::npos)
        << show.err;

    const ProgramResult set = RunProgram(kProgram, {"config", "--set", "num_p=30"}, env);
    EXPECT_EQ(set.status, 1) << set.err;
    EXPECT_EQ(set.err, "quorvane: cannot make the user settings folder " + home + ": " + tooLong +
                           "\n");

    EXPECT_TRUE(fs::is_empty(root.path())) << "nothing is made on the way to an unusable folder";
  }
}

TEST(SettingsFaults, AFullOrReadOnlyDiskWhileSavingKeepsThePreviousFileWhole) {
  TempFolder mountPoint;
  const std::string answer = InChild([&]() -> std::string {
    if (std::string problem = private_mount::MountTmpfs(mountPoint.path(), "64k"); !problem.empty()) {
      return problem;
    }
    const std::string path = mountPoint / "Blur.settings";
    std::string error;
    if (!SaveSettingsFile(path, Settings(2, 1), &error)) return "the first save failed: " + error;
    const std::string previous = ReadTextFile(path);
    std::string report;

    // Fill what is left of the disk.
    {
      std::ofstream filler(mountPoint / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), block.size()) && filler.flush()) {
      }
    }
    if (SaveSettingsFile(path, Settings(200, 2), &error)) report += "a save on a full disk said it worked; ";
    if (error.find(std::strerror(ENOSPC)) == std::string::npos) report += "full disk said '" + error + "'; ";
    if (ReadTextFile(path) != previous) report += "the full disk changed the file; ";

    fs::remove(mountPoint / "filler");
    if (mount(nullptr, mountPoint.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return report + "cannot remount read-only: " + std::strerror(errno);
    }
    error.clear();
    if (SaveSettingsFile(path, Settings(200, 3), &error)) report += "a save on a read-only disk said it worked; ";
    if (error.find(std::strerror(EROFS)) == std::string::npos) report += "read-only disk said '" + error + "'; ";
    if (ReadTextFile(path) != previous) report += "the read-only disk changed the file; ";
    if (Entries(mountPoint.path()) != std::vector<std::string>{"Blur.settings"}) {
      report += "something was left beside the file; ";
    }
    return report;
  });
  SkipOrExpectNothingWrong(answer);
}

TEST(SettingsFaults, AFileSizeLimitWhileSavingKeepsThePreviousFileWhole) {
  TempFolder folder;
  const std::string path = folder / "Blur.settings";
  std::string error;
  ASSERT_TRUE(SaveSettingsFile(path, Settings(2, 1), &error)) << error;
  const std::string previous = ReadTextFile(path);

  const std::string answer = InChild([&]() -> std::string {
    signal(SIGXFSZ, SIG_IGN);  // as the recorder does: a failed write, not death
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no limit";
    std::string failed;
    if (SaveSettingsFile(path, Settings(200, 2), &failed)) return "a save past the limit said it worked";
    if (failed.find(std::strerror(EFBIG)) == std::string::npos) return "it said '" + failed + "'";
    return {};
  });
  EXPECT_EQ(answer, "");
  EXPECT_EQ(ReadTextFile(path), previous);
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"Blur.settings"});
}

TEST(SettingsFaults, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
  constexpr int kKills = 150;
  TempFolder folder;
  const std::string path = folder / "Blur.settings";
  const BMessage small = Settings(2, 1);
  // Large enough that a good share of the kills land inside its write.
  const BMessage large = Settings(250, 2, 400);
  const std::set<std::string> whole = {TextOf(small), TextOf(large)};
  std::string error;
  ASSERT_TRUE(SaveSettingsFile(path, small, &error)) << error;

  // Kills spread over the first few saves of each writer, however fast
  // this disk is.
  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(SaveSettingsFile(path, round % 2 == 0 ? large : small, &error)) << error;
  }
  const auto fourSaves = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  std::mt19937 random(20001002);
  std::uniform_int_distribution<int64_t> pause(0, 2 * fourSaves.count() + 2000);
  std::map<std::string, int> seen;
  for (int k = 0; k < kKills; ++k) {
    const pid_t test = getpid();
    const pid_t writer = fork();
    if (writer == 0) {
      // It writes until it is killed: by this test, or with the test.
      if (!EndWithTheTestProcess(test)) _exit(1);
      for (int round = 0;; ++round) {
        std::string ignored;
        SaveSettingsFile(path, round % 2 == 0 ? large : small, &ignored);
      }
    }
    ASSERT_GT(writer, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    const std::string text = ReadTextFile(path);
    ASSERT_EQ(whole.count(text), 1u) << "after kill " << k << " the file holds "
                                      << text.size() << " bytes of neither save";
    BMessage loaded;
    SettingsDamage damage;
    ASSERT_TRUE(ParseSettingsText(text, &loaded, &damage)) << damage.reason;
    ++seen[text == TextOf(small) ? "small" : "large"];
  }
  // A kill between the write and the rename leaves its temporary file; it
  // is junk beside the file, never in its place.
  RecordProperty("kills", kKills);
  RecordProperty("small_seen", seen["small"]);
  RecordProperty("large_seen", seen["large"]);
  RecordProperty("temporaries_left", static_cast<int>(Entries(folder.path()).size()) - 1);
}

}  // namespace
}  // namespace quorvane
