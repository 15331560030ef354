// Debian's real XScreenSaver daemon, on a desktop of the test's own (one
// screen, two X screens, or two monitors joined by Xinerama), with quorvane
// as its only hack: activating the saver shows the effect on every screen
// and monitor, fitted to each, and changes no screen's size; deactivating it
// ends every hack's process within the grace, cleanly and without a sound.
// The daemon runs as the test's own user; it starts no hacks as root, so
// where the tests run as root it runs as nobody, with a home of the test's
// own, and the program is installed where that user can run it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/screen_layout.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;
using desktop_test::Clock;
using desktop_test::Desktop;
using desktop_test::Process;
using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kBuildDir = fs::path(QUORVANE_BIN_DIR).parent_path().string();

// The hack's process is over: gone, or a zombie nobody has reaped yet.
bool ProcessEnded(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

class XScreenSaverTest : public testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    for (const char* tool : {"xscreensaver", "xscreensaver-command", "cmake"}) {
      if (desktop_test::FindTool(tool).empty()) {
        GTEST_SKIP() << tool << " is not installed (Debian's xscreensaver, cmake)";
      }
    }
    QUORVANE_NEED_X_SERVER(*server_);

    // Installed where the user can read it: a temporary prefix of mode 755.
    chmod(prefix_.path().c_str(), 0755);
    const ProgramResult installed = RunProgram(
        desktop_test::FindTool("cmake"), {"--install", kBuildDir, "--prefix", prefix_.path()}, {});
    ASSERT_EQ(installed.status, 0) << installed.err;

    chmod(home_.path().c_str(), 0755);
    WriteTextFile(home_ / ".xscreensaver",
                  "mode:\tone\nselected:\t0\n"
                  "programs:\t" + (prefix_ / "bin/quorvane") + " --root\n"
                  "timeout:\t1:00:00\nlock:\tFalse\nfade:\tFalse\nunfade:\tFalse\n"
                  "splash:\tFalse\ndpmsEnabled:\tFalse\n");
    GiveTo(user_, home_.path());
  }

  void TearDown() override {
    if (daemon_) {
      daemon_->Signal(SIGTERM);
      daemon_->Wait(seconds(10));
    }
  }

  // The daemon's user for Process: null for the test's own.
  const UserIds* AsUser() const { return user_.other ? &user_.ids : nullptr; }

  std::map<std::string, std::string> Env() const {
    return {{"HOME", home_.path()},
            {"XDG_CONFIG_HOME", home_ / ".config"},
            {"DISPLAY", server_->Display()},
            {"WAYLAND_DISPLAY", ""},
            {"XSCREENSAVER_WINDOW", ""},
            // The installed program by its name, as the package puts it
            // where the daemon looks.
            {"PATH", (prefix_ / "bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")},
            // What a hack would play lands in a file: it must play nothing.
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", home_ / "played.raw"}};
  }

  // xscreensaver-command as the user; true when the daemon took it.
  bool Command(const std::string& what, const std::string& value = "") const {
    std::vector<std::string> argv = {desktop_test::FindTool("xscreensaver-command"), what};
    if (!value.empty()) argv.push_back(value);
    Process command(argv, Env(), "", "", AsUser());
    return command.Wait(seconds(20)) == 0;
  }

  // The daemon started as the user; false when it does not answer.
  bool StartDaemon() {
    // SIGTERM if the test process goes first: the daemon then ends its
    // hacks.
    daemon_ = std::make_unique<Process>(
        std::vector<std::string>{desktop_test::FindTool("xscreensaver"), "-no-splash", "-verbose"},
        Env(), logs_ / "out", logs_ / "err", AsUser(), SIGTERM);
    return daemon_->Started();
  }

  std::string DaemonOut() const { return desktop_test::ReadFile(logs_ / "out"); }
  std::string DaemonErr() const { return desktop_test::ReadFile(logs_ / "err"); }

  // The pids the daemon forked the hacks in (one a screen or monitor), from
  // its log.
  std::vector<std::string> HackPids() const {
    std::vector<std::string> pids;
    const std::string log = DaemonErr();
    static const std::regex forked("quorvane --root\" in pid ([0-9]+)");
    for (std::sregex_iterator match(log.begin(), log.end(), forked), end; match != end; ++match) {
      pids.push_back((*match)[1].str());
    }
    return pids;
  }

  std::unique_ptr<desktop_test::XServer> server_ = desktop_test::StartDesktop(GetParam());
  TempFolder prefix_;
  TempFolder home_;
  TempFolder logs_;
  const UnprivilegedUser user_ = TheUnprivilegedUser();
  std::unique_ptr<Process> daemon_;
};

TEST_P(XScreenSaverTest, ActivatingShowsTheEffectOnEveryScreenAndDeactivatingEndsTheHacksCleanly) {
  const std::string display = server_->Display();
  const std::vector<std::string> sizes = desktop_test::RootSizes(GetParam(), display);
  ASSERT_TRUE(StartDaemon());
  // The daemon answers once it is up.
  auto deadline = Clock::now() + seconds(30);
  bool activated = false;
  while (!(activated = Command("-activate")) && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(200));
  }
  ASSERT_TRUE(activated) << DaemonErr();

  std::vector<desktop_test::ScreenView> views = desktop_test::FullScreenViews(GetParam(), display);
  for (desktop_test::ScreenView& view : views) view.oneRun = false;
  EXPECT_EQ(desktop_test::WaitForViews(views, program_test::kHungAfter), "") << DaemonErr();
  const std::vector<std::string> pids = HackPids();
  ASSERT_EQ(pids.size(), desktop_test::DesktopSizes(GetParam()).size()) << DaemonErr();
  for (const std::string& pid : pids) ASSERT_FALSE(ProcessEnded(pid));
  EXPECT_EQ(desktop_test::RootSizes(GetParam(), display), sizes);
  std::this_thread::sleep_for(seconds(1));

  ASSERT_TRUE(Command("-deactivate")) << DaemonErr();
  const auto asked = Clock::now();
  for (const std::string& pid : pids) {
    while (!ProcessEnded(pid) && Clock::now() - asked < program_test::kHungAfter) {
      std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_TRUE(ProcessEnded(pid));
  }
  EXPECT_EQ(desktop_test::RootSizes(GetParam(), display), sizes);
  // The normal end of a run, within the grace the hack gives itself after
  // the daemon's SIGTERM: the saver's credit line and frame rate, and not
  // the line of a run cut short.
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_NE(DaemonOut().find("FPS: "), std::string::npos) << DaemonOut() << DaemonErr();
  EXPECT_EQ(DaemonErr().find(program_test::kGraceOver), std::string::npos) << DaemonErr();
  EXPECT_EQ(DaemonErr().find("refused a request"), std::string::npos) << DaemonErr();
  // The return to the desktop is silent: no tone, not even the device opened.
  EXPECT_FALSE(fs::exists(home_ / "played.raw"));
}

// `quorvane config --add-to-xscreensaver` as the user, with the daemon
// running: it reads the changed file, and selecting the number the command
// gave runs quorvane on the root window, drawing; the list made where there
// was no file, and the user's own file kept line by line, with a backup.
class XScreenSaverListTest : public XScreenSaverTest {
 protected:
  // `quorvane config OPTION` of the installed program, as the user: its
  // status, and its lines in *said.
  int Config(const std::string& option, std::string* said) const {
    Process config({prefix_ / "bin/quorvane", "config", option}, Env(), "", logs_ / "config",
                   AsUser());
    const int status = config.Wait(seconds(20));
    *said = desktop_test::ReadFile(logs_ / "config");
    return status;
  }

  std::string UserFile() const { return desktop_test::ReadFile(home_ / ".xscreensaver"); }
  std::string Backup() const { return desktop_test::ReadFile(home_ / ".xscreensaver.bak"); }

  // The daemon started before the change, the saver added and selected by
  // its number: *number, as the command said it.
  void AddAndRunIt(int* number) {
    ASSERT_TRUE(StartDaemon());
    const auto deadline = Clock::now() + seconds(30);
    bool up = false;
    while (!(up = Command("-deactivate")) && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(200));
    }
    ASSERT_TRUE(up) << DaemonErr();

    std::string said;
    ASSERT_EQ(Config("--add-to-xscreensaver", &said), 0) << said;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(said, match, std::regex("number ([0-9]+)"))) << said;
    *number = std::stoi(match[1].str());
    EXPECT_NE(said.find("xscreensaver-command -select " + match[1].str()), std::string::npos)
        << said;
    EXPECT_NE(said.find("\"Only One Screen Saver\""), std::string::npos) << said;

    ASSERT_TRUE(Command("-select", match[1].str())) << DaemonErr();
    std::vector<desktop_test::ScreenView> views =
        desktop_test::FullScreenViews(GetParam(), server_->Display());
    for (desktop_test::ScreenView& view : views) view.oneRun = false;
    EXPECT_EQ(desktop_test::WaitForViews(views, program_test::kHungAfter), "") << DaemonErr();
    const std::vector<std::string> pids = HackPids();
    ASSERT_EQ(pids.size(), 1u) << DaemonErr();
    // The process is quorvane itself, on the root window.
    const std::string cmdline = desktop_test::ReadFile("/proc/" + pids[0] + "/cmdline");
    EXPECT_EQ(cmdline.substr(0, cmdline.find('\0')), "quorvane") << cmdline;
    EXPECT_NE(cmdline.find(std::string("root\0")), std::string::npos) << cmdline;

    ASSERT_TRUE(Command("-deactivate")) << DaemonErr();
    const auto asked = Clock::now();
    while (!ProcessEnded(pids[0]) && Clock::now() - asked < program_test::kHungAfter) {
      std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_TRUE(ProcessEnded(pids[0]));
  }
};

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

const std::string kEntry = "\t\t\t\tquorvane -root\t\t\t\t    \\n";

TEST_P(XScreenSaverListTest, WithoutAFileTheSystemsListIsWrittenWithTheSaverLast) {
  fs::remove(home_ / ".xscreensaver");
  int number = 0;
  AddAndRunIt(&number);
  if (HasFatalFailure()) return;
  const std::string made = UserFile();
  // Every entry of the system's list, as the daemon has them, and the saver
  // after them.
  EXPECT_EQ(static_cast<size_t>(number), Count(made, "\\n")) << made;
  EXPECT_EQ(made.find(kEntry), made.rfind("\\n") - kEntry.size() + 2) << made;
  EXPECT_FALSE(fs::exists(home_ / ".xscreensaver.bak"));
  struct stat info;
  ASSERT_EQ(stat((home_ / ".xscreensaver").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, user_.ids.uid);

  std::string said;
  EXPECT_EQ(Config("--add-to-xscreensaver", &said), 0) << said;
  EXPECT_NE(said.find("already in XScreenSaver's list"), std::string::npos) << said;
  EXPECT_NE(said.find("number " + std::to_string(number) + ":"), std::string::npos) << said;
  EXPECT_EQ(UserFile(), made);
  EXPECT_FALSE(fs::exists(home_ / ".xscreensaver.bak"));

  EXPECT_EQ(Config("--remove-from-xscreensaver", &said), 0) << said;
  EXPECT_EQ(UserFile().find("quorvane -root"), std::string::npos);
  EXPECT_EQ(Count(UserFile(), "\\n"), static_cast<size_t>(number) - 1);
  EXPECT_EQ(Backup(), made);
}

TEST_P(XScreenSaverListTest, TheUsersOwnFileKeepsEveryLineAndABackup) {
  // Written by hand: comments of both kinds, a value over two lines that
  // holds the word, named and disabled entries, a list ended on its last
  // entry rather than the daemon's empty line, no line break at the end.
  const std::string own =
      "# my settings, by hand\n"
      "! an X resource comment: programs: here is no setting\n"
      "mode:\t\trandom\n"
      "timeout:\t1:00:00\nlock:\tFalse\nfade:\tFalse\nunfade:\tFalse\n"
      "splash:\tFalse\ndpmsEnabled:\tFalse\n"
      "textLiteral:\tline one \\\n"
      "programs: goes on the line before\n"
      "programs:   \\\n"
      "  \"My maze\"  maze --root \\n\\\n"
      "- GL:  superquadrics --root\\n\\\n"
      "\t\tqix --root    \\n\n"
      "\n"
      "   # caf\xc3\xa9, \t tabs and trailing blanks   \n"
      "imageDirectory:\t/home/me/Pictures";
  WriteTextFile(home_ / ".xscreensaver", own);
  GiveTo(user_, home_.path());
  int number = 0;
  AddAndRunIt(&number);
  if (HasFatalFailure()) return;
  // After the user's three (the daemon puts the system's others after them).
  EXPECT_EQ(number, 4);
  EXPECT_EQ(Backup(), own);
  // Every line as it was; the list's last one goes on into the saver's.
  const size_t qix = own.find("\t\tqix --root    \\n\n") + 18;
  EXPECT_EQ(UserFile(), own.substr(0, qix) + "\\\n" + kEntry + "\n" + own.substr(qix + 1));

  std::string said;
  EXPECT_EQ(Config("--add-to-xscreensaver", &said), 0) << said;
  EXPECT_NE(said.find("already in XScreenSaver's list"), std::string::npos) << said;
  EXPECT_EQ(Backup(), own);

  const std::string added = UserFile();
  EXPECT_EQ(Config("--remove-from-xscreensaver", &said), 0) << said;
  EXPECT_EQ(UserFile(), own);
  EXPECT_EQ(Backup(), added);
  EXPECT_EQ(Config("--remove-from-xscreensaver", &said), 0) << said;
  EXPECT_NE(said.find("not in XScreenSaver's list"), std::string::npos) << said;
  EXPECT_EQ(UserFile(), own);
}

// The commands the daemon has started so far, from its log.
std::vector<std::string> ForkedCommands(const std::string& log) {
  std::vector<std::string> commands;
  static const std::regex forked("forked \"([^\"]*)\" in pid");
  for (std::sregex_iterator match(log.begin(), log.end(), forked), end; match != end; ++match) {
    commands.push_back((*match)[1].str());
  }
  return commands;
}

// A list that ends in "\n\" with no line break after it, which the daemon
// reads as any other: the saver goes after its last entry and runs by the
// number said; taken out, that number runs something else; added again,
// it is there once, at the same place.
TEST_P(XScreenSaverListTest, AListEndedWithoutALineBreakIsReadAsTheDaemonReadsIt) {
  const std::string own =
      "mode:\tone\nselected:\t0\ntimeout:\t1:00:00\nlock:\tFalse\nfade:\tFalse\nunfade:\tFalse\n"
      "splash:\tFalse\ndpmsEnabled:\tFalse\n"
      "programs:\t\\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n\t\t\t\tqix --root\t\t\t\t    \\n\\";
  WriteTextFile(home_ / ".xscreensaver", own);
  GiveTo(user_, home_.path());
  int number = 0;
  AddAndRunIt(&number);
  if (HasFatalFailure()) return;
  EXPECT_EQ(number, 3);

  std::string said;
  EXPECT_EQ(Config("--remove-from-xscreensaver", &said), 0) << said;
  EXPECT_NE(said.find("took \"quorvane -root\", number 3"), std::string::npos) << said;
  EXPECT_EQ(UserFile().find("quorvane"), std::string::npos) << UserFile();
  const size_t before = ForkedCommands(DaemonErr()).size();
  ASSERT_TRUE(Command("-select", std::to_string(number))) << DaemonErr();
  const auto deadline = Clock::now() + seconds(20);
  while (ForkedCommands(DaemonErr()).size() == before && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  const std::vector<std::string> commands = ForkedCommands(DaemonErr());
  ASSERT_GT(commands.size(), before) << DaemonErr();
  EXPECT_EQ(commands.back().find("quorvane"), std::string::npos) << commands.back();
  ASSERT_TRUE(Command("-deactivate")) << DaemonErr();

  EXPECT_EQ(Config("--add-to-xscreensaver", &said), 0) << said;
  EXPECT_NE(said.find("number 3"), std::string::npos) << said;
  EXPECT_EQ(Count(UserFile(), "quorvane -root"), 1u) << UserFile();
}

std::string DesktopName(const testing::TestParamInfo<Desktop>& info) {
  switch (info.param) {
    case Desktop::kOneScreen: return "OneScreen";
    case Desktop::kTwoScreens: return "TwoScreens";
    case Desktop::kTwoHeads: return "TwoHeads";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Desktops, XScreenSaverTest,
                         testing::Values(Desktop::kOneScreen, Desktop::kTwoScreens,
                                         Desktop::kTwoHeads),
                         DesktopName);

INSTANTIATE_TEST_SUITE_P(Desktops, XScreenSaverListTest, testing::Values(Desktop::kOneScreen),
                         DesktopName);

}  // namespace
