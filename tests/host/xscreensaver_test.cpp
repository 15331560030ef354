// Debian's real XScreenSaver daemon, on a desktop of the test's own, with
// quorvane as its only hack: activating the saver shows the effect, and
// deactivating it ends the hack's process within a second, cleanly and
// without a sound. The daemon starts no hacks as root, so it runs as an
// ordinary user made for the purpose, and the program is installed where
// that user can run it.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using desktop_test::Clock;
using desktop_test::Process;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kUser = "quorvane-test";
const std::string kBuildDir = fs::path(QUORVANE_BIN_DIR).parent_path().string();

// The test user, made when it is not there yet; null when it cannot be.
const passwd* TestUser() {
  if (const passwd* user = getpwnam(kUser)) return user;
  const std::string useradd = desktop_test::FindTool("useradd");
  if (useradd.empty()) return nullptr;
  RunProgram(useradd, {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kUser},
             {});
  return getpwnam(kUser);
}

// The hack's process is over: gone, or a zombie nobody has reaped yet.
bool ProcessEnded(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

class XScreenSaverTest : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make a user for the daemon";
    for (const char* tool : {"xscreensaver", "xscreensaver-command", "setpriv", "cmake"}) {
      if (desktop_test::FindTool(tool).empty()) {
        GTEST_SKIP() << tool << " is not installed (Debian's xscreensaver, util-linux, cmake)";
      }
    }
    if (!xvfb_.Running()) {
      if (desktop_test::FindTool("Xvfb").empty()) GTEST_SKIP() << xvfb_.Problem();
      FAIL() << xvfb_.Problem();
    }
    const passwd* user = TestUser();
    ASSERT_NE(user, nullptr) << "cannot make the user " << kUser;
    uid_ = user->pw_uid;
    gid_ = user->pw_gid;

    // Installed where the user can read it: a temporary prefix of mode 755.
    chmod(prefix_.path().c_str(), 0755);
    const ProgramResult installed = RunProgram(
        desktop_test::FindTool("cmake"), {"--install", kBuildDir, "--prefix", prefix_.path()}, {});
    ASSERT_EQ(installed.status, 0) << installed.err;

    chmod(home_.path().c_str(), 0755);
    ASSERT_EQ(chown(home_.path().c_str(), uid_, gid_), 0);
    WriteTextFile(home_ / ".xscreensaver",
                  "mode:\tone\nselected:\t0\n"
                  "programs:\t" + (prefix_ / "bin/quorvane") + " --root\n"
                  "timeout:\t1:00:00\nlock:\tFalse\nfade:\tFalse\nunfade:\tFalse\n"
                  "splash:\tFalse\ndpmsEnabled:\tFalse\n");
    ASSERT_EQ(chown((home_ / ".xscreensaver").c_str(), uid_, gid_), 0);
  }

  void TearDown() override {
    if (daemon_) {
      daemon_->Signal(SIGTERM);
      daemon_->Wait(seconds(10));
    }
  }

  std::vector<std::string> AsUser(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), {desktop_test::FindTool("setpriv"), "--reuid=" + std::to_string(uid_),
                               "--regid=" + std::to_string(gid_), "--clear-groups", "--"});
    return argv;
  }

  std::map<std::string, std::string> Env() const {
    return {{"HOME", home_.path()},
            {"XDG_CONFIG_HOME", home_ / ".config"},
            {"DISPLAY", xvfb_.Display()},
            {"WAYLAND_DISPLAY", ""},
            {"XSCREENSAVER_WINDOW", ""},
            // What a hack would play lands in a file: it must play nothing.
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", home_ / "played.raw"}};
  }

  // xscreensaver-command as the user; true when the daemon took it.
  bool Command(const std::string& what) const {
    Process command(AsUser({desktop_test::FindTool("xscreensaver-command"), what}), Env());
    return command.Wait(seconds(20)) == 0;
  }

  std::string DaemonOut() const { return desktop_test::ReadFile(logs_ / "out"); }
  std::string DaemonErr() const { return desktop_test::ReadFile(logs_ / "err"); }

  // The pid the daemon forked the hack in, from its log; "" before then.
  std::string HackPid() const {
    std::smatch match;
    const std::string log = DaemonErr();
    static const std::regex forked("quorvane --root\" in pid ([0-9]+)");
    return std::regex_search(log, match, forked) ? match[1].str() : "";
  }

  desktop_test::Xvfb xvfb_{"1024x768"};
  TempFolder prefix_;
  TempFolder home_;
  TempFolder logs_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::unique_ptr<Process> daemon_;
};

TEST_F(XScreenSaverTest, ActivatingShowsTheEffectAndDeactivatingEndsTheHackCleanly) {
  daemon_ = std::make_unique<Process>(
      AsUser({desktop_test::FindTool("xscreensaver"), "-no-splash", "-verbose"}), Env(),
      logs_ / "out", logs_ / "err");
  ASSERT_TRUE(daemon_->Started());
  // The daemon answers once it is up.
  auto deadline = Clock::now() + seconds(30);
  bool activated = false;
  while (!(activated = Command("-activate")) && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(200));
  }
  ASSERT_TRUE(activated) << DaemonErr();

  desktop_test::Screenshot shot;
  deadline = Clock::now() + seconds(20);
  bool shown = false;
  while (!shown && Clock::now() < deadline) {
    shown = desktop_test::TakeScreenshot(xvfb_.Display(), &shot) && shot.Colours() >= 64;
    if (!shown) std::this_thread::sleep_for(milliseconds(200));
  }
  ASSERT_TRUE(shown) << "colours: " << shot.Colours() << "\n" << DaemonErr();
  const std::string pid = HackPid();
  ASSERT_NE(pid, "") << DaemonErr();
  ASSERT_FALSE(ProcessEnded(pid));
  std::this_thread::sleep_for(seconds(1));

  ASSERT_TRUE(Command("-deactivate")) << DaemonErr();
  const auto asked = Clock::now();
  while (!ProcessEnded(pid) && Clock::now() - asked < program_test::kHungAfter) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_TRUE(ProcessEnded(pid));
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

}  // namespace
