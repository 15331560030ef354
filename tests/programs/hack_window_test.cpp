// quorvane as an XScreenSaver hack on a desktop of the test's own: drawing
// into the root window or into a window another program owns, the window
// resized, covered or taken away under it, and the --fps overlay.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/hack_description.h"
#include "support/process_memory.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/x_window.h"

namespace {

using desktop_test::Clock;
using desktop_test::Process;
using desktop_test::Screenshot;
using program_test::kEndingGrace;
using program_test::kHungAfter;
using program_test::kProgram;
using std::chrono::milliseconds;
using std::chrono::seconds;

class HackWindowTest : public program_test::DesktopProgramTest {
 protected:
  // Another program's window, the size of the whole screen, to draw into.
  std::string OtherProgramsWindow() {
    const std::string xlogo = desktop_test::FindTool("xlogo");
    if (xlogo.empty()) return "";
    other_ = std::make_unique<Process>(
        std::vector<std::string>{xlogo, "-geometry", "800x600+0+0"}, Env());
    shell_ = desktop_test::WaitForWindow(xvfb_.Display(), "xlogo");
    const std::string& shell = shell_;
    if (shell.empty()) return "";
    // The logo is drawn in the one child that covers the toolkit's shell,
    // and that is the window on show.
    return desktop_test::FirstChildOf(xvfb_.Display(), shell);
  }

  // Ends the run as XScreenSaver does, and answers the status: 0 only when
  // it ended within the host's grace (after it, 143).
  int TerminateAndWait() {
    program_->Signal(SIGTERM);
    return program_->Wait(kHungAfter);
  }

  std::unique_ptr<Process> other_;
  std::string shell_;  // the other program's top-level window
};

TEST_F(HackWindowTest, WithRootItDrawsOnTheRootWindowAndSigtermEndsItCleanly) {
  ASSERT_NO_FATAL_FAILURE(Start({"--root"}));
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
  EXPECT_EQ(desktop_test::VisibleWindows(xvfb_.Display(), "Quorvane").size(), 0u);
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(TerminateAndWait(), 0) << Err();
  EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
}

TEST_F(HackWindowTest, ItDrawsIntoTheWindowThatXScreenSaverOrTheCommandLineNames) {
  const std::string window = OtherProgramsWindow();
  if (desktop_test::FindTool("xlogo").empty()) {
    GTEST_SKIP() << "xlogo (Debian's x11-apps) is needed for a window";
  }
  ASSERT_NE(window, "") << "xlogo's window did not appear";
  const std::string decimal = std::to_string(std::stoul(window, nullptr, 16));
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {
      {{"--root"}, {{"XSCREENSAVER_WINDOW", window}}},
      {{}, {{"XSCREENSAVER_WINDOW", decimal}}},
      {{"--window-id", window}, {}},
      // XScreenSaver's preview: the window it adds goes before the root.
      {{"--root", "--window-id", window}, {}},
      // The one-dash forms every hack takes.
      {{"-root", "-window-id", window}, {}},
      {{"-window-id", window, "-root"}, {}},
      {{"-root"}, {{"XSCREENSAVER_WINDOW", window}}},
      {{"-window-id", window, "-fps"}, {}},
      {{"-window-id", window, "-delay", "20000"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + testing::PrintToString(c.env));
    ASSERT_NO_FATAL_FAILURE(Start(c.args, c.env));
    Screenshot shot;
    ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
    // Inside the other window, never beyond it.
    EXPECT_EQ(shot.At(900, 700), 0x000000u);
    EXPECT_EQ(desktop_test::VisibleWindows(xvfb_.Display(), "Quorvane").size(), 0u);
    EXPECT_EQ(TerminateAndWait(), 0) << Err();
    // The logo drawn afresh, so that the next run's picture is its own.
    for (const char* step : {"windowunmap", "windowmap"}) {
      desktop_test::RunTool(xvfb_.Display(), {"xdotool", step, "--sync", shell_});
    }
    ASSERT_TRUE(desktop_test::TakeScreenshot(xvfb_.Display(), &shot));
    ASSERT_LT(shot.Colours(), kManyColours);
  }
}

// Where the picture stands in a window: its left, top, width and height.
struct Place {
  int x, y, width, height;
  bool Holds(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// Screenshots until the screen is black but for the picture at `place` (the
// test's window at the top left, resized, and the root window around it),
// and the picture, over the shots since, has reached to within a tenth of
// each of its edges; false with what was seen if that does not come.
bool ShowsThePictureAt(const std::string& display, const Place& place, std::string* seen) {
  const auto deadline = Clock::now() + kHungAfter;
  int left = place.width, right = -1, top = place.height, bottom = -1;
  do {
    Screenshot shot;
    if (!desktop_test::TakeScreenshot(display, &shot)) continue;
    bool outside = false;
    for (int y = 0; y < shot.height && !outside; ++y) {
      for (int x = 0; x < shot.width && !outside; ++x) {
        if (shot.At(x, y) == 0) continue;
        if (!place.Holds(x, y)) {
          outside = true;
          *seen = "colour outside the picture at " + std::to_string(x) + "," + std::to_string(y);
          break;
        }
        left = std::min(left, x - place.x);
        right = std::max(right, x - place.x);
        top = std::min(top, y - place.y);
        bottom = std::max(bottom, y - place.y);
      }
    }
    if (outside) {  // still the picture of the size before, perhaps
      left = place.width, right = -1, top = place.height, bottom = -1;
      continue;
    }
    *seen = "the picture reached " + std::to_string(left) + ".." + std::to_string(right) + " x " +
            std::to_string(top) + ".." + std::to_string(bottom);
    if (left < place.width / 10 && right >= place.width * 9 / 10 && top < place.height / 10 &&
        bottom >= place.height * 9 / 10) {
      return true;
    }
  } while (Clock::now() < deadline);
  return false;
}

TEST_F(HackWindowTest, AWindowResizedByItsOwnerIsFilledAtItsNewSizeBetweenBars) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
  desktop_test::XWindow given(xvfb_.Display(), 640, 480);
  ASSERT_NE(given.Id(), "");
  ASSERT_NO_FATAL_FAILURE(Start({"-root", "-window-id", given.Id()}));
  std::string seen;
  ASSERT_TRUE(ShowsThePictureAt(xvfb_.Display(), {0, 0, 640, 480}, &seen)) << seen << Err();
  // The largest 4:3 picture the window holds, centred, as on a screen of
  // that size.
  struct Case {
    int width, height;
    Place picture;
  };
  const Case cases[] = {
      {900, 300, {250, 0, 400, 300}},      // bars left and right
      {400, 700, {0, 200, 400, 300}},      // above and below
      {1000, 760, {0, 5, 1000, 750}},      // larger than the display
      {641, 481, {0, 0, 641, 480}},        // one row of bar below
      {1024, 768, {0, 0, 1024, 768}},      // the whole screen, no bars
      {1, 1, {0, 0, 0, 0}},                // no room for a picture: black
      {500, 375, {0, 0, 500, 375}},        // and again after that
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Tool({"xdotool", "windowsize", given.Id(), std::to_string(c.width),
          std::to_string(c.height)});
    if (c.picture.width == 0) {
      // Black once the program has drawn at the new size, and still running.
      const auto deadline = Clock::now() + kHungAfter;
      while (!Shot().AllOf(0x000000) && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(50));
      }
      EXPECT_TRUE(Shot().AllOf(0x000000));
      EXPECT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
      continue;
    }
    EXPECT_TRUE(ShowsThePictureAt(xvfb_.Display(), c.picture, &seen)) << seen;
  }
  EXPECT_EQ(TerminateAndWait(), 0) << Err();
}

// A window's owner may make it as large as X allows, far beyond any screen.
// Whichever way the pictures reach the window, what is drawn into it stays
// of a bounded size: the run goes on with its memory bounded, ends on
// SIGTERM within its grace, and draws again once the window is back to a
// size a screen shows.
TEST_F(HackWindowTest, AWindowResizedFarBeyondAnyScreenKeepsTheRunsMemoryBounded) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
  // As a remote server is: the pictures go through SDL's window surface.
  desktop_test::XServer noSharedMemory("Xvfb", "xvfb",
                                       {"-screen", "0", "1024x768x24", "-extension", "MIT-SHM"});
  QUORVANE_NEED_X_SERVER(noSharedMemory);
  // The largest picture drawn is 8192 x 6144 pixels of 4 bytes, 192 MiB; one
  // fitted to a window 16384 pixels high would be four times as large.
  constexpr long kMostGrowthKb = 300 * 1024;
  // A GL renderer has no row: its drawable is its driver's, which asks the
  // server for the window's size itself, so a frame under way as the owner
  // resizes may still be made at the new size.
  struct Case {
    const char* way;
    const desktop_test::XServer* server;
    int width, height;
  };
  const Case cases[] = {
      {"shared-memory images", &xvfb_, 32767, 32767},
      {"shared-memory images", &xvfb_, 16384, 16384},
      {"SDL's window surface", &noSharedMemory, 32767, 32767},
      {"SDL's window surface", &noSharedMemory, 16384, 16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + ", " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    const std::string& display = c.server->Display();
    desktop_test::XWindow given(display, 640, 480);
    ASSERT_NE(given.Id(), "");
    std::map<std::string, std::string> env = Env();
    env["DISPLAY"] = display;
    program_ = std::make_unique<Process>(
        std::vector<std::string>{kProgram, "-root", "-window-id", given.Id()}, env,
        captures_ / "out", captures_ / "err");
    ASSERT_TRUE(program_->Started());
    std::string seen;
    ASSERT_TRUE(ShowsThePictureAt(display, {0, 0, 640, 480}, &seen)) << seen << Err();

    const long before = ResidentMemoryOf(std::to_string(program_->Pid())).nowKb;
    given.Resize(c.width, c.height);
    // Retraces of the display's thread at the new size, two seconds of them
    // at the least: a picture fitted to the whole window, or a surface of
    // its size, would be in memory well before.
    const long switches = program_test::SwitchesOfThreads(program_->Pid(), "sdl display");
    const auto settled = Clock::now() + seconds(2) * QUORVANE_TEST_TIME_SCALE;
    const auto deadline = Clock::now() + kHungAfter;
    while (program_->Wait(milliseconds(0)) == Process::kStillRunning &&
           (Clock::now() < settled ||
            program_test::SwitchesOfThreads(program_->Pid(), "sdl display") < switches + 60) &&
           Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_EQ(program_->Wait(milliseconds(0)), Process::kStillRunning) << Err();
    const long peak = ResidentMemoryOf(std::to_string(program_->Pid())).peakKb;
    EXPECT_LT(peak - before, kMostGrowthKb) << "from " << before << " kB to a peak of " << peak;

    given.Resize(640, 480);
    EXPECT_TRUE(ShowsThePictureAt(display, {0, 0, 640, 480}, &seen)) << seen << Err();
    const auto signalled = Clock::now();
    EXPECT_EQ(TerminateAndWait(), 0) << Err();
    EXPECT_LT(Clock::now() - signalled, kEndingGrace);
  }
}

// Another program's window over the given one, and gone again: what it
// covered is lost, and the program draws it all anew, the bars black again.
// The given window has no background, as a toolkit's that paints its own,
// so the server leaves the cover's colour where it was.
TEST_F(HackWindowTest, AWindowCoveredAndUncoveredHasItsBarsBlackAgain) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
  desktop_test::XWindow given(xvfb_.Display(), 900, 300, desktop_test::XWindow::kNoBackground);
  ASSERT_NE(given.Id(), "");
  ASSERT_NO_FATAL_FAILURE(Start({"-window-id", given.Id()}));
  const Place picture{250, 0, 400, 300};  // bars left and right
  std::string seen;
  ASSERT_TRUE(ShowsThePictureAt(xvfb_.Display(), picture, &seen)) << seen << Err();
  // The cover, from the top left.
  struct Case {
    const char* what;
    int width, height;
  };
  const Case cases[] = {
      {"the whole window and beyond", 1024, 768},
      {"the left bar alone", 200, 300},
      {"a bar and part of the picture", 500, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      desktop_test::XWindow cover(xvfb_.Display(), c.width, c.height, 0xff0000);
      ASSERT_NE(cover.Id(), "");
      // Long enough for frames to come while it covers.
      std::this_thread::sleep_for(milliseconds(300));
      const Screenshot shot = Shot();
      ASSERT_EQ(shot.At(c.width / 2, c.height / 2), 0xff0000u) << "the cover is not on top";
    }
    EXPECT_TRUE(ShowsThePictureAt(xvfb_.Display(), picture, &seen)) << seen;
  }
  EXPECT_EQ(TerminateAndWait(), 0) << Err();
}

TEST_F(HackWindowTest, TheLongestDelayStillEndsOnSigtermWithTheSaversLines) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
  desktop_test::XWindow given(xvfb_.Display(), 640, 480);
  ASSERT_NE(given.Id(), "");
  // One frame a second: the signal comes in the middle of a gap.
  ASSERT_NO_FATAL_FAILURE(Start({"-window-id", given.Id(), "-delay", "1000000"}));
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
  std::this_thread::sleep_for(milliseconds(1300));
  EXPECT_EQ(TerminateAndWait(), 0) << Err();
  EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
}

// Command lines as XScreenSaver and scripts run the hack.
class HostCommandLineTest : public HackWindowTest {
 protected:
  // The settings file and the shipped images already in place, so that what
  // a run says is news of the run alone.
  void SetUp() override {
    HackWindowTest::SetUp();
    const ProgramResult first = RunProgram(kProgram, {"--offscreen", "--frames", "1"}, Env());
    ASSERT_EQ(first.status, 0) << first.err;
  }

  // Starts the run as the daemon's preview does (the description's -root
  // and the window it adds), with `env` over the test's own, into a fresh
  // window of the test's own so that every run's picture is its own; sees it
  // draw, and ends it as the daemon does: status 0 within the grace, and
  // nothing said.
  void RunsAndEndsOnSigterm(std::vector<std::string> args,
                            std::map<std::string, std::string> env = {}) {
    desktop_test::XWindow window(xvfb_.Display(), 640, 480);
    ASSERT_NE(window.Id(), "");
    args.insert(args.begin(), {"-root", "-window-id", window.Id()});
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> all = Env();
    for (const auto& [name, value] : env) all[name] = value;
    program_ = std::make_unique<Process>(argv, all, captures_ / "out", captures_ / "err");
    ASSERT_TRUE(program_->Started());
    const bool black = std::search(args.begin(), args.end(), kNoParticles.begin(),
                                   kNoParticles.end()) != args.end();
    ASSERT_TRUE(SeesTheSaverDraw(black)) << Err();
    EXPECT_EQ(TerminateAndWait(), 0) << Err();
    EXPECT_EQ(Err().find("quorvane: "), std::string::npos) << Err();
  }

 private:
  const std::vector<std::string> kNoParticles{"--particles", "0"};

  // The run's picture shows the effect; or, for a run without static
  // particles, whose picture stays black until a burst of sparks (which
  // comes one frame in 350, so not always within the wait), the saver's
  // thread is seen drawing frames.
  bool SeesTheSaverDraw(bool black) {
    Screenshot shot;
    if (!black) return WaitForTheEffect(&shot);
    const auto deadline = Clock::now() + program_test::kHungAfter;
    do {
      const long before = program_test::SwitchesOfThreads(program_->Pid(), "Blur");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (program_test::SwitchesOfThreads(program_->Pid(), "Blur") - before >= 5) return true;
    } while (Clock::now() < deadline);
    return false;
  }
};

// Every <number> of the description, as the settings dialog passes it by
// its "arg": at its low end, its high end, its default and, for a slider of
// decimals, with the three decimals the dialog writes.
TEST_F(HostCommandLineTest, EverySliderOfTheDescriptionStartsTheHackAtEachOfItsValues) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
  const std::vector<std::string> numbers =
      hack_description::Elements(hack_description::Text(), "<number ");
  ASSERT_EQ(numbers.size(), 3u) << hack_description::kPath;
  for (const std::string& number : numbers) {
    const std::string low = hack_description::Attribute(number, "low");
    const std::string high = hack_description::Attribute(number, "high");
    std::vector<std::string> values{low, high, hack_description::Attribute(number, "default")};
    if (low.find('.') != std::string::npos || high.find('.') != std::string::npos) {
      char inside[32];
      std::snprintf(inside, sizeof inside, "%.3f",
                    std::stod(low) + (std::stod(high) - std::stod(low)) * 0.4321);
      values.push_back(inside);
    }
    for (const std::string& value : values) {
      // "-delay %": the words of the arg, the value in place of the %.
      std::vector<std::string> args;
      std::istringstream words(hack_description::Attribute(number, "arg"));
      for (std::string word; words >> word;) args.push_back(word == "%" ? value : word);
      SCOPED_TRACE(testing::PrintToString(args));
      ASSERT_NO_FATAL_FAILURE(RunsAndEndsOnSigterm(args));
    }
  }
}

// The options every X program takes, as users' and distributions'
// "programs:" lines and scripts give them.
TEST_F(HostCommandLineTest, TheOptionsEveryXProgramTakesStartTheHack) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {
      {{"-visual", "default", "-install", "-mono", "-no-fps"}, {}},
      {{"--visual=TrueColor", "--install", "--mono", "--no-fps"}, {}},
      {{"-fps", "-no-fps"}, {}},
      {{"-no-fps", "-fps"}, {}},
      // A hack's window takes no geometry: it is the window's own.
      {{"-geometry", "300x200+10+20"}, {}},
      // The display named goes before DISPLAY, which names none that answers.
      {{"-display", xvfb_.Display()}, {{"DISPLAY", ":65000"}}},
      {{"-display", xvfb_.Display()}, {{"DISPLAY", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + testing::PrintToString(c.env));
    ASSERT_NO_FATAL_FAILURE(RunsAndEndsOnSigterm(c.args, c.env));
  }
}

TEST_F(HackWindowTest, AWindowThatIsNotThereIsOneLineAndStatusTwo) {
  const ProgramResult result = RunProgram(kProgram, {"--window-id", "0x3fffffe"}, Env());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "quorvane: cannot draw into the window asked for: there is no window 0x3fffffe on "
            "the X display " +
                xvfb_.Display() + "\n");
}

TEST_F(HackWindowTest, WhenItsWindowIsDestroyedTheRunEndsAsByEscape) {
  const std::string window = OtherProgramsWindow();
  if (desktop_test::FindTool("xlogo").empty()) {
    GTEST_SKIP() << "xlogo (Debian's x11-apps) is needed for a window";
  }
  ASSERT_NE(window, "") << "xlogo's window did not appear";
  ASSERT_NO_FATAL_FAILURE(Start({"--window-id", window}));
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
  other_->Signal(SIGKILL);
  const auto gone = Clock::now();
  EXPECT_EQ(program_->Wait(kHungAfter), 0) << Err();
  EXPECT_LT(Clock::now() - gone, kEndingGrace);
  EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
}

TEST_F(HackWindowTest, FpsShowsItsTextInTheLowerLeftCornerOverThePicture) {
  // The display scaled 1.6 times; the overlay sits 4 pixels of the picture
  // from its lower left corner, two lines of white text on black.
  ASSERT_NO_FATAL_FAILURE(Start({"--fps"}));
  Screenshot shot;
  ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
  std::this_thread::sleep_for(milliseconds(1500));  // the first rate is in
  ASSERT_TRUE(desktop_test::TakeScreenshot(xvfb_.Display(), &shot));
  size_t white = 0, black = 0, other = 0;
  for (int y = 768 - 6 * 16 / 10 - 20; y < 768 - 6 * 16 / 10 - 2; ++y) {
    for (int x = 8; x < 100; ++x) {
      const uint32_t pixel = shot.At(x, y);
      (pixel == 0xffffffu ? white : pixel == 0 ? black : other) += 1;
    }
  }
  EXPECT_EQ(other, 0u);
  EXPECT_GT(white, 100u);
  EXPECT_GT(black, 100u);
  EXPECT_EQ(TerminateAndWait(), 0) << Err();
}

}  // namespace
