// SIGTERM, SIGINT and SIGHUP at every stage of a run and of the settings
// commands, as XScreenSaver, a terminal and the end of a session send them:
// while the settings file cannot be read yet, while the X server does not
// answer, at the very start, while the window is unmapped, during a run.
// Whatever the stage, the process ends promptly: a run the saver shows
// ends the way Escape ends it, and one that Escape cannot end is stopped
// with 128 + the signal's number, with no temporary file left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

using desktop_test::Clock;
using desktop_test::Process;
using program_test::kGraceOver;
using program_test::kHungAfter;
using program_test::kProgram;
using std::chrono::milliseconds;
using std::chrono::seconds;


// An X server that takes connections and never answers them, as a hung one
// does: a client waits for the server's greeting for ever.
class SilentXServer {
 public:
  SilentXServer() {
    for (int number = 4000; number < 5000 && display_.empty(); ++number) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return;
      // The abstract name that X clients on Linux try first.
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
      name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 16) == 0) {
        fd_ = fd;
        display_ = ":" + std::to_string(number);
      } else {
        close(fd);
      }
    }
  }
  ~SilentXServer() {
    if (client_ >= 0) close(client_);
    if (fd_ >= 0) close(fd_);
  }
  SilentXServer(const SilentXServer&) = delete;
  SilentXServer& operator=(const SilentXServer&) = delete;

  const std::string& Display() const { return display_; }

  // Takes the first client's connection and waits until it has sent its
  // greeting, after which it waits for the server's; false if none has
  // within `limit`. The connection is never answered, nor closed until the
  // server goes.
  bool WaitForAGreeting(Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (client_ < 0 && Clock::now() < deadline) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, 50) == 1) client_ = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    while (client_ >= 0 && Clock::now() < deadline) {
      pollfd greeting{client_, POLLIN, 0};
      if (poll(&greeting, 1, 50) == 1) return true;
    }
    return false;
  }

 private:
  int fd_ = -1;
  int client_ = -1;
  std::string display_;
};

// How a stage's process must end.
enum class Ending {
  kAsEscape,  // status 0 and the saver's closing lines, within the grace
  kStopped,   // status 128 + the signal's number at once, before the grace is over
  // Status 128 + the signal's number once the grace is over, saying so: a
  // run the signal's Escape cannot end.
  kStoppedAfterTheGrace,
  // Sent the moment the program has started, the signal finds it anywhere
  // from before it watches for signals to its work under way: killed by the
  // signal itself, stopped as kStopped, or, where its work had begun (a run
  // under way, a --set written), ended as that work ends (status 0). A busy
  // machine decides which; each is a prompt end.
  kWhereverItGot,
};

class SignalStagesTest;

struct Stage {
  const char* name;
  // Starts the program and brings it to the stage.
  std::function<void(SignalStagesTest&)> reach;
  Ending ending;
  // How long the process takes at least to end after the signal.
  milliseconds takes{0};
};

// Longer than the whole of the host's grace after a signal, which the run's
// end then always falls past: so slow a machine winds down on the second.
constexpr milliseconds kSlowUnload{1600};

void PrintTo(const Stage& stage, std::ostream* out) { *out << stage.name; }

class SignalStagesTest : public program_test::ProgramTest,
                         public testing::WithParamInterface<std::tuple<Stage, int>> {
 public:
  // The stages below start their runs through these.
  using ProgramTest::StartTimedOffscreenRun;

  void SetUp() override {
    std::filesystem::create_directories(config_ / "Quorvane");
    WriteTextFile(SettingsPath(), kStoredText);
  }

  std::string SettingsPath() const { return config_ / "Quorvane/Blur.settings"; }

  // Lets go of a settings file held so far; reading it while this process
  // holds its lease would wait for the kernel to break the lease.
  void LetGoOfTheSettings() { held_.reset(); }

  // Sent the signal as soon as it has started.
  void StartRightAway(const std::vector<std::string>& args) {
    ASSERT_NO_FATAL_FAILURE(Start(args));
  }

  void StartWithTheSettingsHeld(const std::vector<std::string>& args,
                                std::map<std::string, std::string> env = {}) {
    held_ = std::make_unique<HeldFile>(SettingsPath());
    if (!held_->Held()) GTEST_SKIP() << "this file system takes no leases";
    ASSERT_NO_FATAL_FAILURE(Start(args, std::move(env)));
    const auto deadline = Clock::now() + kHungAfter;
    while (!held_->Wanted() && program_->Wait(milliseconds(20)) == Process::kStillRunning &&
           Clock::now() < deadline) {
    }
    // Waiting, it says nothing.
    if (!held_->Wanted() || program_->Wait(milliseconds(0)) != Process::kStillRunning ||
        !Err().empty()) {
      GTEST_SKIP() << "the settings are read without waiting for the program that holds them: "
                   << Err();
    }
  }

  void StartOnASilentXServer(const std::vector<std::string>& args) {
    silent_ = std::make_unique<SilentXServer>();
    ASSERT_NE(silent_->Display(), "") << "no free X display number";
    ASSERT_NO_FATAL_FAILURE(Start(args, {{"DISPLAY", silent_->Display()}}));
    ASSERT_TRUE(silent_->WaitForAGreeting(kHungAfter)) << Err();
    // Still running, and has not begun to run the saver.
    EXPECT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
    EXPECT_EQ(Out(), "");
  }

  // A timed offscreen run on a machine slow to wind down once the run has
  // ended: the saver's add-on takes kSlowUnload to unload.
  void StartAnOffscreenRunSlowToWindDown() {
    std::string preload = QUORVANE_SLOW_UNLOAD;
    if (const char* more = std::getenv("LD_PRELOAD")) preload += std::string(":") + more;
    // A sanitized program wants its runtime first of all libraries; this
    // one takes nothing the runtime watches.
    std::string asan = "verify_asan_link_order=0";
    if (const char* options = std::getenv("ASAN_OPTIONS")) asan = options + (":" + asan);
    StartTimedOffscreenRun({{"LD_PRELOAD", preload},
                            {"ASAN_OPTIONS", asan},
                            {"QUORVANE_TEST_SLOW_UNLOAD_MS", std::to_string(kSlowUnload.count())}});
  }

  // The saver on the whole screen of a desktop of the test's own, once it
  // shows the effect; with `unmapped`, its window then taken off the screen.
  void StartADesktopRun(bool unmapped) {
    xvfb_ = std::make_unique<desktop_test::Xvfb>("800x600");
    QUORVANE_NEED_X_SERVER(*xvfb_);
    ASSERT_NO_FATAL_FAILURE(Start({}, {{"DISPLAY", xvfb_->Display()}}));
    const std::string window = desktop_test::WaitForWindow(xvfb_->Display(), "Quorvane");
    ASSERT_NE(window, "") << Err();
    ASSERT_TRUE(WaitForColours()) << Err();
    if (!unmapped) return;
    const long drawing = SwitchesIn(kSample);
    desktop_test::RunTool(xvfb_->Display(), {"xdotool", "windowunmap", "--sync", window});
    ASSERT_TRUE(desktop_test::VisibleWindows(xvfb_->Display(), "Quorvane").empty());
    // Once the display is taken away with the window, the saver's thread
    // stops drawing and waits.
    const auto deadline = Clock::now() + kHungAfter;
    long waiting = drawing;
    while (waiting * 4 >= drawing && Clock::now() < deadline) waiting = SwitchesIn(kSample);
    ASSERT_LT(waiting * 4, drawing) << "the saver's thread went on as before: " << waiting
                                    << " context switches in " << kSample.count() << " ms, "
                                    << drawing << " while it drew";
  }

  // Preferences on a desktop of the test's own, whose settings cannot be
  // read: the window is not up yet.
  void StartThePreferencesWithTheSettingsHeld() {
    xvfb_ = std::make_unique<desktop_test::Xvfb>("800x600");
    QUORVANE_NEED_X_SERVER(*xvfb_);
    StartWithTheSettingsHeld({"config"}, {{"DISPLAY", xvfb_->Display()}});
  }

  static constexpr const char* kStoredText = "palpower float 2.5\nnum_p int32 250\n";

 private:
  static constexpr milliseconds kSample{500};

  // The context switches of the saver's thread (named after the module)
  // over one sample's time.
  long SwitchesIn(milliseconds length) {
    const long before = program_test::SwitchesOfThreads(program_->Pid(), "Blur");
    std::this_thread::sleep_for(length);
    return program_test::SwitchesOfThreads(program_->Pid(), "Blur") - before;
  }

  bool WaitForColours() {
    const auto deadline = Clock::now() + kHungAfter;
    desktop_test::Screenshot shot;
    do {
      if (desktop_test::TakeScreenshot(xvfb_->Display(), &shot) && shot.Colours() >= 64) return true;
      std::this_thread::sleep_for(milliseconds(100));
    } while (Clock::now() < deadline);
    return false;
  }

  std::unique_ptr<HeldFile> held_;
  std::unique_ptr<SilentXServer> silent_;
  std::unique_ptr<desktop_test::Xvfb> xvfb_;
};

const Stage kStages[] = {
    {"RunWhileTheSettingsFileIsHeld",
     [](SignalStagesTest& t) { t.StartWithTheSettingsHeld({"--offscreen"}); }, Ending::kStopped},
    {"PreferencesWhileTheSettingsFileIsHeld",
     [](SignalStagesTest& t) { t.StartThePreferencesWithTheSettingsHeld(); }, Ending::kStopped},
    {"SetWhileTheSettingsFileIsHeld",
     [](SignalStagesTest& t) { t.StartWithTheSettingsHeld({"config", "--set", "num_p=9"}); },
     Ending::kStopped},
    {"RunWhileTheXServerDoesNotAnswer",
     [](SignalStagesTest& t) { t.StartOnASilentXServer({}); }, Ending::kStopped},
    {"PreferencesWhileTheXServerDoesNotAnswer",
     [](SignalStagesTest& t) { t.StartOnASilentXServer({"config"}); }, Ending::kStopped},
    {"RunAtItsVeryStart", [](SignalStagesTest& t) { t.StartRightAway({"--offscreen"}); },
     Ending::kWhereverItGot},
    {"SetAtItsVeryStart", [](SignalStagesTest& t) { t.StartRightAway({"config", "--set", "num_p=9"}); },
     Ending::kWhereverItGot},
    {"RunOnTheOffscreenDisplay", [](SignalStagesTest& t) { t.StartTimedOffscreenRun(); },
     Ending::kAsEscape},
    {"RunSlowToWindDown", [](SignalStagesTest& t) { t.StartAnOffscreenRunSlowToWindDown(); },
     Ending::kAsEscape, kSlowUnload},
    {"RunOnTheDesktop", [](SignalStagesTest& t) { t.StartADesktopRun(false); }, Ending::kAsEscape},
    {"RunWhileItsWindowIsUnmapped", [](SignalStagesTest& t) { t.StartADesktopRun(true); },
     Ending::kStoppedAfterTheGrace},
};

// No temporary file beside the settings: only the file itself, and the
// images a run puts in place.
void ExpectNoTemporaries(const TempFolder& config) {
  for (const char* folder : {"Quorvane", "QuorvaneBitmaps"}) {
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(config / folder, missing)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "Blur.settings" || name == "beos.pcx" || name == "beos2.pcx") << name;
    }
  }
}

TEST_P(SignalStagesTest, EndsPromptly) {
  const auto& [stage, signal] = GetParam();
  ASSERT_NO_FATAL_FAILURE(stage.reach(*this));
  if (IsSkipped()) return;
  program_->Signal(signal);
  const auto sent = Clock::now();
  const int status = program_->Wait(kHungAfter);
  ASSERT_NE(status, Process::kStillRunning) << "still running " << Err();
  LetGoOfTheSettings();
  const bool graceOver = Err().find(kGraceOver) != std::string::npos;
  switch (stage.ending) {
    case Ending::kAsEscape:
      EXPECT_EQ(status, 0) << Err();
      EXPECT_FALSE(graceOver) << Err();
      ExpectOnlyTheSaversLines(Out());
      break;
    case Ending::kStopped:
      EXPECT_EQ(status, 128 + signal) << Err();
      EXPECT_FALSE(graceOver) << Err();
      break;
    case Ending::kStoppedAfterTheGrace:
      EXPECT_EQ(status, 128 + signal) << Err();
      EXPECT_TRUE(graceOver) << Err();
      EXPECT_GE(Clock::now() - sent, milliseconds(1500));
      break;
    case Ending::kWhereverItGot:
      EXPECT_TRUE(status == 128 + signal || status == -signal || status == 0) << status << Err();
      EXPECT_FALSE(graceOver) << Err();
      break;
  }
  EXPECT_GE(Clock::now() - sent, stage.takes);
  ExpectNoTemporaries(config_);
  // Nothing that was asked reached the file when the process was stopped.
  if (stage.ending != Ending::kAsEscape && status != 0) {
    EXPECT_EQ(ReadTextFile(SettingsPath()), kStoredText);
  }
}

std::string SignalName(int signal) {
  return signal == SIGTERM ? "Sigterm" : signal == SIGINT ? "Sigint" : "Sighup";
}

INSTANTIATE_TEST_SUITE_P(EverySignal, SignalStagesTest,
                         testing::Combine(testing::ValuesIn(kStages),
                                          testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const testing::TestParamInfo<std::tuple<Stage, int>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  SignalName(std::get<1>(info.param));
                         });

class SignalFaultsTest : public program_test::ProgramTest {
 protected:
  // A run on that X display ("" for none) that would go on for years of
  // frames unless something ends it.
  void StartLongRun(const std::string& display) {
    Start({"--frames", "2000000000"}, {{"DISPLAY", display}});
  }

  // Waits until the saver has drawn for a while, then sends SIGTERM and
  // answers the status the process ended with.
  int TerminateMidRun() {
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
    program_->Signal(SIGTERM);
    return program_->Wait(kHungAfter);
  }

  void ExpectAnOrderlyEnd(int status) {
    EXPECT_EQ(status, 0) << Err();
    // The saver's last line comes once its window screen has given the
    // display back.
    EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
  }
};

TEST_F(SignalFaultsTest, OnTheOffscreenDisplayTheRunEndsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartLongRun(""));
  ExpectAnOrderlyEnd(TerminateMidRun());
}

TEST_F(SignalFaultsTest, OnTheDesktopTheRunEndsWithStatusZero) {
  desktop_test::Xvfb xvfb("800x600");
  QUORVANE_NEED_X_SERVER(xvfb);
  ASSERT_NO_FATAL_FAILURE(StartLongRun(xvfb.Display()));
  ASSERT_NE(desktop_test::WaitForWindow(xvfb.Display(), "Quorvane"), "") << Err();
  ExpectAnOrderlyEnd(TerminateMidRun());
  EXPECT_TRUE(desktop_test::VisibleWindows(xvfb.Display(), "Quorvane").empty());
}

// config --set stopped at random moments, before, while and after it writes:
// the file is always the old one or the new one, whole, and nothing else
// is left beside it.
TEST_F(SignalFaultsTest, SetStoppedAtAnyMomentLeavesTheOldFileOrTheNewOne) {
  std::filesystem::create_directories(config_ / "Quorvane");
  const std::string path = config_ / "Quorvane/Blur.settings";
  // The delays reach from before the command has begun to past its end,
  // however fast this build and this machine run it.
  const auto started = Clock::now();
  ProgramResult first = RunProgram(kProgram, {"config", "--set", "num_p=0"}, Env());
  ASSERT_EQ(first.status, 0) << first.err;
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  std::mt19937 random(20240);
  std::uniform_int_distribution<long> delay(0, whole.count() * 3 / 2);  // microseconds
  int stored = 0;
  int stopped = 0;
  for (int round = 1; round <= 50; ++round) {
    SCOPED_TRACE(round);
    const int signal = round % 2 == 0 ? SIGTERM : SIGHUP;
    ASSERT_NO_FATAL_FAILURE(Start({"config", "--set", "num_p=" + std::to_string(round)}));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    program_->Signal(signal);
    const int status = program_->Wait(kHungAfter);
    ASSERT_NE(status, Process::kStillRunning) << Err();
    EXPECT_TRUE(status == 0 || status == 128 + signal || status == -signal) << status << Err();
    EXPECT_EQ(Err().find(kGraceOver), std::string::npos) << Err();
    stopped += status != 0;

    ProgramResult shown = RunProgram(kProgram, {"config", "--show"}, Env());
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::string before = "palpower=1\nnum_p=" + std::to_string(stored) + "\n";
    const std::string after = "palpower=1\nnum_p=" + std::to_string(round) + "\n";
    ASSERT_TRUE(shown.out == before || shown.out == after) << shown.out << shown.err;
    // A round that was stopped may still have written: its write was let end.
    if (shown.out == after) stored = round;
    ExpectNoTemporaries(config_);
  }
  EXPECT_GT(stopped, 0);
  EXPECT_GT(stored, 0);
}

}  // namespace
