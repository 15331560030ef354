// quorvane config on a desktop (an Xvfb server of the test's own): the
// preferences window with the saver's whole panel, a drag of a slider's
// thumb, the arrow keys on the focused slider, and Escape saving it all;
// the window ended from outside (a signal, the window manager's close box,
// the window destroyed) saving the same, with each renderer a user may name
// too, and a Test run that never outlives the preferences.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/close_window.h"
#include "support/desktop_session.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace {

using desktop_test::Clock;
using desktop_test::Process;
using desktop_test::Screenshot;
using program_test::kProgram;
using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kTitle = "Blur - Quorvane preferences";
constexpr uint32_t kBar = 0x00b200;
constexpr uint32_t kFill = 0x00ff00;
constexpr uint32_t kMark = 0x707070;

// One slider's bar as a screenshot shows it, in screen coordinates.
struct Bar {
  int top = -1;
  int bottom = -1;
  int left = -1;
  int right = -1;
  int fillEnd = -1;  // the last filled column, -1 when nothing is filled
  int Middle() const { return (top + bottom) / 2; }
};

// The bars from the top of the screen down; rows of bar colour that touch
// belong to one bar.
std::vector<Bar> FindBars(const Screenshot& shot) {
  std::vector<Bar> bars;
  int lastRow = -10;
  for (int y = 0; y < shot.height; ++y) {
    int left = -1, right = -1, fillEnd = -1;
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t pixel = shot.At(x, y);
      if (pixel != kBar && pixel != kFill) continue;
      if (left < 0) left = x;
      right = x;
      if (pixel == kFill) fillEnd = x;
    }
    if (left < 0) continue;
    if (y != lastRow + 1) bars.emplace_back();
    Bar& bar = bars.back();
    if (bar.top < 0) bar.top = y;
    bar.bottom = y;
    bar.left = bar.left < 0 ? left : std::min(bar.left, left);
    bar.right = std::max(bar.right, right);
    bar.fillEnd = std::max(bar.fillEnd, fillEnd);
    lastRow = y;
  }
  return bars;
}

// The number after `field` in the settings text, NaN without one.
float StoredNumber(const std::string& stored, const std::string& field) {
  const size_t at = stored.find(field);
  return at == std::string::npos ? std::nanf("") : std::strtof(stored.c_str() + at + field.size(), nullptr);
}

class ConfigWindowTest : public program_test::DesktopProgramTest {
 protected:
  void SetUp() override {
    DesktopProgramTest::SetUp();
    std::filesystem::create_directories(config_ / "Quorvane");
  }

  void Store(const std::string& text) { WriteTextFile(SettingsPath(), text); }
  std::string SettingsPath() const { return config_ / "Quorvane/Blur.settings"; }
  std::string Stored() const { return ReadTextFile(SettingsPath()); }

  void Open() {
    ASSERT_NO_FATAL_FAILURE(Start({"config"}));
    window_ = desktop_test::WaitForWindow(xvfb_.Display(), kTitle);
    ASSERT_NE(window_, "") << Err();
    // Until the panel is drawn the window shows nothing of it.
    const auto deadline = desktop_test::Clock::now() + program_test::kHungAfter;
    while (FindBars(Shot()).size() < 2 && desktop_test::Clock::now() < deadline &&
           program_->Wait(milliseconds(0)) == Process::kStillRunning) {
      std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning)
        << "the preferences ended by themselves: " << Err();
    // SDL may have made the window anew for its first picture.
    window_ = desktop_test::WaitForWindow(xvfb_.Display(), kTitle);
    ASSERT_NE(window_, "") << Err();
    Tool({"xdotool", "windowfocus", "--sync", window_});
  }

  // The bars once they have changed and come to rest: a slow build may still
  // be drawing the drag's earlier steps when the first change shows. The
  // last picture when none comes in time.
  std::vector<Bar> BarsOnceChanged(const std::vector<Bar>& before) {
    std::vector<Bar> bars;
    std::vector<Bar> last;
    const auto deadline = desktop_test::Clock::now() + program_test::kHungAfter;
    do {
      bars = FindBars(Shot());
      const bool changed = bars.size() == 2 && (bars[0].fillEnd != before[0].fillEnd ||
                                                bars[1].fillEnd != before[1].fillEnd);
      const bool resting = last.size() == 2 && bars.size() == 2 &&
                           bars[0].fillEnd == last[0].fillEnd && bars[1].fillEnd == last[1].fillEnd;
      if (changed && resting) break;
      last = bars;
      std::this_thread::sleep_for(milliseconds(100));
    } while (desktop_test::Clock::now() < deadline);
    return bars;
  }

  void Key(const std::string& key) { desktop_test::PressKey(xvfb_.Display(), key); }

  // The contrast one step up from 2.5, as a person moves it; returns once
  // the panel shows it moved.
  void MoveTheContrastUp() { MoveUp(0, 1); }

  // The particle slider five steps up (one is less than a pixel).
  void MoveTheParticlesUp() { MoveUp(1, 5); }

  // The slider at `index` (from the top) `steps` steps up by the arrow key,
  // once Tab has given it the focus; returns once the panel shows it moved.
  void MoveUp(size_t index, int steps) {
    const std::vector<Bar> before = FindBars(Shot());
    ASSERT_EQ(before.size(), 2u);
    for (size_t i = 0; i <= index; ++i) Key("Tab");
    for (int i = 0; i < steps; ++i) Key("Right");
    const std::vector<Bar> after = BarsOnceChanged(before);
    ASSERT_EQ(after.size(), 2u);
    ASSERT_GT(after[index].fillEnd, before[index].fillEnd) << "slider " << index << " did not move";
  }

  // What `quorvane config --show` says of the stored settings.
  std::string Shown() {
    const ProgramResult shown = RunProgram(kProgram, {"config", "--show"}, Env());
    EXPECT_EQ(shown.status, 0) << shown.err;
    return shown.out;
  }

  // Escape closes the window; the program then ends on its own.
  void CloseWithEscape() {
    Key("Escape");
    EXPECT_EQ(program_->Wait(seconds(20)), 0) << Err();
  }

  struct WayToClose {
    const char* how;
    std::function<void(const std::string& window)> close;
  };
  // The window closed from outside: by the window manager's close box
  // (WM_DELETE_WINDOW), where the tests speak X11, or destroyed outright
  // (xdotool windowclose).
  std::vector<WayToClose> WaysToCloseFromOutside() {
    std::vector<WayToClose> ways;
    if (desktop_test::kSpeaksX11) {
      ways.push_back({"the close box", [this](const std::string& window) {
                        EXPECT_TRUE(desktop_test::AskToClose(xvfb_.Display(), window));
                      }});
    }
    ways.push_back(
        {"destroyed", [this](const std::string& window) { Tool({"xdotool", "windowclose", window}); }});
    return ways;
  }

  std::string window_;
};

TEST_F(ConfigWindowTest, ShowsTheWholePanelInAFrameWithTheTestButton) {
  Store("palpower float 2.5\nnum_p int32 250\n");
  ASSERT_NO_FATAL_FAILURE(Open());
  const Screenshot shot = Shot();
  // Kept beside the build for a person to look at.
  Tool({"import", "-window", "root", QUORVANE_BIN_DIR "/../config-window.png"});

  const std::vector<Bar> bars = FindBars(shot);
  ASSERT_EQ(bars.size(), 2u) << "the Contrast and particle sliders";
  for (const Bar& bar : bars) {
    EXPECT_GT(bar.right - bar.left, 300);
    // Eleven marks under each bar.
    int marks = 0;
    for (int x = bar.left - 2; x <= bar.right + 2; ++x) {
      bool mark = false;
      for (int y = bar.bottom + 1; y <= bar.bottom + 15; ++y) mark |= shot.At(x, y) == kMark;
      marks += mark;
    }
    EXPECT_EQ(marks, 11);
  }
  // 2.5 is three eighths of the way from 1 to 5; 250 a quarter of 1000.
  EXPECT_NEAR(bars[0].fillEnd, bars[0].left + (bars[0].right - bars[0].left) * 3 / 8.0, 8);
  EXPECT_NEAR(bars[1].fillEnd, bars[1].left + (bars[1].right - bars[1].left) / 4.0, 8);
  // Text above the first bar (the title, the warning, the label), between
  // the bars and under the second: dark pixels in each band.
  auto darkPixels = [&shot](int top, int bottom) {
    int dark = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < shot.width; ++x) dark += (shot.At(x, y) & 0xffffff) < 0x404040;
    return dark;
  };
  EXPECT_GT(darkPixels(bars[0].top - 70, bars[0].top - 1), 200);
  EXPECT_GT(darkPixels(bars[0].bottom + 1, bars[1].top - 1), 200);
  EXPECT_GT(darkPixels(bars[1].bottom + 1, bars[1].bottom + 120), 200);
  // In the desktop's font, which the display loads for the panel, and not
  // in the boxes that stand in when it cannot.
  EXPECT_EQ(Err().find("drawn as boxes"), std::string::npos) << Err();
  CloseWithEscape();
}

// Closing the window saves the settings: over a file the user may not read
// that would put the defaults in its place, so the window does not open.
TEST_F(ConfigWindowTest, ASettingsFileThatCannotBeReadIsToldAndNeverReplaced) {
  const UnprivilegedUser user = TheUnprivilegedUser();
  const ProgramForUser program(user, kProgram);
  if (program.Path().empty()) GTEST_SKIP() << program.Problem();
  GiveTo(user, config_.path());
  Store("palpower float 3\nnum_p int32 7\n");
  MakeUnreadableFor(user, SettingsPath());
  struct stat before {};
  ASSERT_EQ(stat(SettingsPath().c_str(), &before), 0);

  const ProgramResult result = program.Run({"config"}, Env());
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.err, "quorvane: cannot read " + SettingsPath() + ": " + std::strerror(EACCES) +
                            "; the settings cannot be kept\n");
  struct stat after {};
  ASSERT_EQ(stat(SettingsPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config_ / "Quorvane"),
                          std::filesystem::directory_iterator()),
            1)
      << "something was set aside";
}

TEST_F(ConfigWindowTest, DraggingTheParticleThumbToTheMiddleIsWhatClosingSaves) {
  Store("palpower float 2.5\nnum_p int32 250\n");
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::vector<Bar> before = FindBars(Shot());
  ASSERT_EQ(before.size(), 2u);
  const Bar& particles = before[1];
  // The thumb sits just after the fill; it is grabbed on its middle.
  const int thumbX = particles.fillEnd + 1;
  const int middle = (particles.left + particles.right) / 2;
  const std::string y = std::to_string(particles.Middle());
  Tool({"xdotool", "mousemove", std::to_string(thumbX), y});
  Tool({"xdotool", "mousedown", "1"});
  for (int step = 1; step <= 4; ++step) {
    const int x = thumbX + (middle - thumbX) * step / 4;
    Tool({"xdotool", "mousemove", std::to_string(x), y});
  }
  Tool({"xdotool", "mouseup", "1"});
  const std::vector<Bar> after = BarsOnceChanged(before);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NEAR(after[1].fillEnd, middle, 8);
  EXPECT_EQ(after[0].fillEnd, before[0].fillEnd) << "the Contrast slider stayed";

  CloseWithEscape();
  const std::string stored = Stored();
  EXPECT_NE(stored.find("palpower float 2.5\n"), std::string::npos) << stored;
  const size_t at = stored.find("num_p int32 ");
  ASSERT_NE(at, std::string::npos) << stored;
  const int count = std::atoi(stored.c_str() + at + 12);
  EXPECT_NEAR(count, 500, 15) << stored;
}

TEST_F(ConfigWindowTest, TheArrowKeysMoveTheFocusedSliderByOneStep) {
  Store("palpower float 2.5\nnum_p int32 250\n");
  ASSERT_NO_FATAL_FAILURE(Open());
  // Tab gives the Contrast slider the focus, then the particle slider.
  Key("Tab");
  for (int i = 0; i < 3; ++i) Key("Right");
  Key("Tab");
  Key("Left");
  std::this_thread::sleep_for(milliseconds(300));
  CloseWithEscape();
  const std::string stored = Stored();
  EXPECT_EQ(StoredNumber(stored, "palpower float "), 2.53f) << stored;
  EXPECT_NE(stored.find("num_p int32 249\n"), std::string::npos) << stored;
}

// The preferences and the Test run end within their grace (a signal's
// ending cut short after it is 128 + the signal, not 0); the test waits
// longer only to call a run hung.
const auto kEndBound = program_test::kHungAfter;

std::string SignalName(int signal) {
  return signal == SIGTERM ? "Sigterm" : signal == SIGINT ? "Sigint" : signal == SIGHUP ? "Sighup" : "Sigkill";
}

// The processes whose parent is `parent` now.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid ...: the name may hold spaces and parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// The preferences ended by a signal, as a session's end or a terminal ends
// them: the window closes as Escape closes it, what the panel holds is
// saved, and the process ends.
class ConfigWindowSignalTest : public ConfigWindowTest, public testing::WithParamInterface<int> {};

TEST_P(ConfigWindowSignalTest, SavesWhatThePanelHoldsAndEnds) {
  Store("palpower float 2.5\nnum_p int32 250\n");
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(MoveTheContrastUp());
  program_->Signal(GetParam());
  EXPECT_EQ(program_->Wait(kEndBound), 0) << Err();
  EXPECT_EQ(Shown(), "palpower=2.51\nnum_p=250\n");
}

INSTANTIATE_TEST_SUITE_P(EverySignal, ConfigWindowSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return SignalName(info.param); });

// The Test run, full screen over the preferences, and the preferences ended
// under it, SIGKILL too: the run goes with them.
class TestRunEndTest : public ConfigWindowTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ConfigWindowTest::SetUp();
    // The run is orphaned when the preferences end; this process adopts it,
    // so that it can see the run end and collect it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override {
    if (run_ > 0 && waitpid(run_, nullptr, WNOHANG) == 0) {
      kill(run_, SIGKILL);
      waitpid(run_, nullptr, 0);
    }
    ConfigWindowTest::TearDown();
  }

  // Presses Test and answers once the run covers the screen.
  void StartTheTestRun() {
    // The button's middle, inside the window.
    Tool({"xdotool", "mousemove", "--window", window_, "389", "318", "click", "1"});
    ASSERT_NE(desktop_test::WaitForWindow(xvfb_.Display(), "Quorvane"), "") << Err();
    const std::vector<pid_t> children = ChildrenOf(program_->Pid());
    ASSERT_EQ(children.size(), 1u);
    run_ = children[0];
  }

  // True once the run has ended, within the bound.
  bool TheRunEnds() {
    const auto deadline = Clock::now() + kEndBound;
    do {
      if (waitpid(run_, nullptr, WNOHANG) == run_) {
        run_ = -1;
        return true;
      }
      std::this_thread::sleep_for(milliseconds(20));
    } while (Clock::now() < deadline);
    return false;
  }

  pid_t run_ = -1;
};

TEST_P(TestRunEndTest, TheRunEndsWithThePreferences) {
  const int signal = GetParam();
  Store("palpower float 2.5\nnum_p int32 250\n");
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(StartTheTestRun());
  program_->Signal(signal);
  const int status = program_->Wait(kEndBound);
  EXPECT_EQ(status, signal == SIGKILL ? -SIGKILL : 0) << Err();
  EXPECT_TRUE(TheRunEnds()) << "the Test run is still there";
  EXPECT_TRUE(desktop_test::VisibleWindows(xvfb_.Display(), "Quorvane").empty());
}

INSTANTIATE_TEST_SUITE_P(EverySignal, TestRunEndTest,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGKILL),
                         [](const testing::TestParamInfo<int>& info) { return SignalName(info.param); });

// The window closed from outside, as closing it.
TEST_F(ConfigWindowTest, ClosedFromOutsideItSavesAndEnds) {
  for (const WayToClose& c : WaysToCloseFromOutside()) {
    SCOPED_TRACE(c.how);
    Store("palpower float 2.5\nnum_p int32 250\n");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(MoveTheContrastUp());
    c.close(window_);
    EXPECT_EQ(program_->Wait(kEndBound), 0) << Err();
    EXPECT_EQ(Shown(), "palpower=2.51\nnum_p=250\n");
  }
}

// What closing saves is what was changed on the panel, over the file as it
// is then: a config --set made while the window is open stays, a window
// closed unchanged writes nothing, and neither does a second window beside
// it. A slider left alone stores its own reading of its setting when the
// other one moves (a stored 2.51 stands at 2.50), which is no change either.
TEST_F(ConfigWindowTest, ClosingWritesOnlyWhatThePanelChangedOverWhatWasSetMeanwhile) {
  const std::string stored = "palpower float 2.5\nnum_p int32 250\nextra int32 7\n";
  const struct {
    const char* what;
    std::string stored;
    std::string set;  // config --set while the window is open
    std::function<void()> move;  // on the panel, after the set; none when empty
    bool second;  // another window open beside it, closed unchanged
    std::string shown;  // config --show at the end
  } cases[] = {
      {"closed unchanged", stored, "num_p=400", nullptr, false, "palpower=2.5\nnum_p=400\n"},
      {"two windows closed unchanged", stored, "palpower=4", nullptr, true,
       "palpower=4\nnum_p=250\n"},
      {"the contrast moved", stored, "num_p=400", [this] { MoveTheContrastUp(); }, false,
       "palpower=2.51\nnum_p=400\n"},
      {"the particles moved beside a contrast the slider rounds",
       "palpower float 2.51\nnum_p int32 250\nextra int32 7\n", "palpower=3",
       [this] { MoveTheParticlesUp(); }, false, "palpower=3\nnum_p=255\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.stored);
    ASSERT_NO_FATAL_FAILURE(Open());
    std::unique_ptr<Process> second;
    if (c.second) {
      second = std::make_unique<Process>(std::vector<std::string>{kProgram, "config"}, Env(), "",
                                         captures_ / "second-err");
      const auto deadline = Clock::now() + program_test::kHungAfter;
      while (desktop_test::VisibleWindows(xvfb_.Display(), kTitle).size() < 2 &&
             Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(50));
      }
      ASSERT_EQ(desktop_test::VisibleWindows(xvfb_.Display(), kTitle).size(), 2u)
          << desktop_test::ReadFile(captures_ / "second-err");
    }
    const ProgramResult set = RunProgram(kProgram, {"config", "--set", c.set}, Env());
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string setText = Stored();
    if (c.move) {
      ASSERT_NO_FATAL_FAILURE(c.move());
    }
    if (second) {
      second->Signal(SIGTERM);
      EXPECT_EQ(second->Wait(kEndBound), 0) << desktop_test::ReadFile(captures_ / "second-err");
    }
    Tool({"xdotool", "windowfocus", "--sync", window_});
    CloseWithEscape();
    EXPECT_EQ(Shown(), c.shown);
    if (!c.move) {
      EXPECT_EQ(Stored(), setText) << "the file was written";
    }
    EXPECT_NE(Stored().find("extra int32 7\n"), std::string::npos) << Stored();
  }
}

// The names in the settings folder.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A named pipe put at the settings path while the window is open: it is no
// settings file, and closing the window never opens it, which would wait
// for a reader for ever. A change on the panel is saved as a plain file,
// with the pipe moved aside as damaged, as a window opening over it would
// do; a window closed unchanged leaves the pipe alone. The user who found
// the window hung asked again, and then with Ctrl-C.
TEST_F(ConfigWindowTest, APipePutAtTheSettingsPathNeverHoldsTheWindow) {
  const struct {
    const char* what;
    bool move;
    int signal;  // that closes the window; 0 for Escape
  } cases[] = {
      {"closed unchanged", false, 0},
      {"ended unchanged by SIGTERM", false, SIGTERM},
      {"the contrast moved", true, 0},
      {"the contrast moved, ended by SIGTERM", true, SIGTERM},
  };
  const std::string damaged = SettingsPath() + ".damaged";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(config_ / "Quorvane");
    std::filesystem::create_directories(config_ / "Quorvane");
    Store("palpower float 2.5\nnum_p int32 250\n");
    ASSERT_NO_FATAL_FAILURE(Open());
    if (c.move) {
      ASSERT_NO_FATAL_FAILURE(MoveTheContrastUp());
    }
    ASSERT_EQ(unlink(SettingsPath().c_str()), 0);
    ASSERT_EQ(mkfifo(SettingsPath().c_str(), 0600), 0);
    if (c.signal != 0) {
      program_->Signal(c.signal);
    } else {
      Key("Escape");
    }
    int status = program_->Wait(kEndBound);
    for (int again : {SIGTERM, SIGINT}) {
      if (status != Process::kStillRunning) break;
      program_->Signal(again);
      status = program_->Wait(seconds(2));
    }
    EXPECT_EQ(status, 0) << Err();
    EXPECT_EQ(Err().find(program_test::kGraceOver), std::string::npos) << Err();
    struct stat info {};
    if (!c.move) {
      EXPECT_EQ(NamesIn(config_ / "Quorvane"), std::vector<std::string>{"Blur.settings"});
      EXPECT_TRUE(lstat(SettingsPath().c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
      EXPECT_EQ(Err(), "");
      continue;
    }
    EXPECT_NE(Err().find("quorvane: the settings file " + SettingsPath() +
                         " is a named pipe, not a plain file; moved it to " + damaged),
              std::string::npos)
        << Err();
    EXPECT_TRUE(lstat(damaged.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_TRUE(lstat(SettingsPath().c_str(), &info) == 0 && S_ISREG(info.st_mode));
    EXPECT_EQ(Shown(), "palpower=2.51\nnum_p=250\n");
  }
}

// A second signal ends the window at once, whatever it is doing: here its
// save waits to read the settings file again while another program holds it
// (a backup tool's lease), in the grace the first signal gave it or past it,
// while the end waits for that save. Nothing was written, so the file stays
// as it was.
TEST_F(ConfigWindowTest, ASecondSignalEndsTheWindowAtOnceWhateverItIsDoing) {
  const struct {
    const char* what;
    int second;
    bool pastTheGrace;
  } cases[] = {
      {"SIGTERM again in the grace", SIGTERM, false},
      {"SIGINT in the grace", SIGINT, false},
      {"SIGINT past the grace", SIGINT, true},
  };
  const std::string stored = "palpower float 2.5\nnum_p int32 250\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(stored);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(MoveTheContrastUp());
    {
      const HeldFile held(SettingsPath());
      if (!held.Held()) GTEST_SKIP() << "this file system takes no leases";
      program_->Signal(SIGTERM);
      const auto deadline = Clock::now() + program_test::kHungAfter;
      while (!held.Wanted() && Clock::now() < deadline &&
             program_->Wait(milliseconds(20)) == Process::kStillRunning) {
      }
      ASSERT_TRUE(held.Wanted()) << "the save did not read the file: " << Err();
      while (c.pastTheGrace && Err().find(program_test::kGraceOver) == std::string::npos &&
             Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(20));
      }
      ASSERT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
      program_->Signal(c.second);
      EXPECT_EQ(program_->Wait(kEndBound), 128 + c.second) << Err();
    }
    EXPECT_EQ(Err().find(program_test::kGraceOver) != std::string::npos, c.pastTheGrace) << Err();
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(NamesIn(config_ / "Quorvane"), std::vector<std::string>{"Blur.settings"});
  }
}

// A renderer named in SDL_RENDER_DRIVER, as a cure for GPU trouble: SDL
// then draws the panel's window through a renderer of its own, and for that
// destroys the first X window and makes another on the first picture. The
// panel stays up and ends only as it ends without one: by Escape, by the
// close box, or destroyed by another program.
class ConfigWindowRendererTest : public ConfigWindowTest,
                                 public testing::WithParamInterface<const char*> {
 protected:
  std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) const override {
    program_test::NameRenderer(GetParam(), &more);
    return ConfigWindowTest::Env(std::move(more));
  }
};

TEST_P(ConfigWindowRendererTest, ThePanelStaysUpAndEndsAsWithoutOne) {
  std::vector<WayToClose> ways{{"Escape", [this](const std::string& /*window*/) { Key("Escape"); }}};
  for (WayToClose& way : WaysToCloseFromOutside()) ways.push_back(std::move(way));
  for (const WayToClose& c : ways) {
    SCOPED_TRACE(c.how);
    Store("palpower float 2.5\nnum_p int32 250\n");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(MoveTheContrastUp());
    // Long past the first pictures, and the panel still there.
    std::this_thread::sleep_for(milliseconds(1500));
    ASSERT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
    EXPECT_EQ(desktop_test::VisibleWindows(xvfb_.Display(), kTitle),
              std::vector<std::string>{window_});
    c.close(window_);
    EXPECT_EQ(program_->Wait(kEndBound), 0) << Err();
    EXPECT_EQ(Shown(), "palpower=2.51\nnum_p=250\n");
  }
}

INSTANTIATE_TEST_SUITE_P(EachRenderer, ConfigWindowRendererTest,
                         testing::ValuesIn(program_test::kRenderers),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
