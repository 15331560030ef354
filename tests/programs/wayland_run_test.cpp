// The quorvane program on a Wayland desktop without a GPU (weston with its
// pixman renderer, nested in an Xvfb of the test's own, WAYLAND_DISPLAY set
// and DISPLAY not): the saver fills the screen with its picture fitted and
// black bars beside it (or filling it, with --fill), and ends as it does on
// X11; the preferences window shows its panel.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/mapped_files.h"
#include "support/program_fixture.h"

namespace {

using desktop_test::Clock;
using desktop_test::Screenshot;
using std::chrono::seconds;

class WaylandRunTest : public program_test::ProgramTest {
 protected:
  static constexpr size_t kManyColours = 64;
  static constexpr size_t kUnderWay = 100;
  // 640 x 480 fitted to 600 rows is 800 columns wide, centred: black bars
  // of 112 columns at either side of a 1024-column screen.
  static constexpr int kBar = 112;

  void SetUp() override { QUORVANE_NEED_X_SERVER(weston_); }

  std::map<std::string, std::string> Env(
      std::map<std::string, std::string> more = {}) const override {
    for (const auto& [name, value] : weston_.ClientEnv()) more[name] = value;
    // The frame SDL draws for the preferences window with libdecor, whose
    // cairo plugin brings pango, glib and fontconfig and their threads: none
    // of them is built for the sanitizers, which see races in their own
    // atomics and leaks in a plugin unloaded before the end. A sanitized run
    // goes without it; the plain run keeps it, as users have it.
    const bool sanitized =
        std::getenv("ASAN_OPTIONS") != nullptr || std::getenv("TSAN_OPTIONS") != nullptr;
    if (sanitized) more["SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR"] = "0";
    // SDL loads Mesa's EGL driver with the window and unloads it at the end
    // without a GL call made: ThreadSanitizer ends a process that unloads a
    // library its suppressions name (tsan.supp names Mesa's), so this run
    // takes the options without them.
    if (const char* tsan = std::getenv("TSAN_OPTIONS"); tsan != nullptr) {
      more.emplace("TSAN_OPTIONS", program_test::WithoutSuppressions(tsan));
    }
    // What SDL's Wayland driver itself leaves to the process's end is told
    // apart from the program's own leaks by whole stacks.
    if (const char* asan = std::getenv("ASAN_OPTIONS"); asan != nullptr) {
      more.emplace("ASAN_OPTIONS", std::string(asan) + ":fast_unwind_on_malloc=0");
      more["LSAN_OPTIONS"] =
          "suppressions=" QUORVANE_SOURCE_DIR "/tests/sanitizers/lsan_wayland.supp"
          ":print_suppressions=0";
    }
    return ProgramTest::Env(std::move(more));
  }

  // How many points of a 4-pixel grid between the bars are not black.
  static size_t ColouredBetweenTheBars(const Screenshot& shot) {
    size_t coloured = 0;
    for (int y = 0; y < shot.height; y += 4) {
      for (int x = kBar; x < shot.width - kBar; x += 4) coloured += shot.At(x, y) != 0;
    }
    return coloured;
  }

  // Whether a screenshot of the compositor's output shows the effect over
  // the whole screen, under way between the bars (its first frames are
  // nearly black, and come slowly in a sanitized build): the compositor's
  // own desktop has colours too, but not black corners.
  static bool ShowsTheEffect(const Screenshot& shot) {
    return shot.Colours() >= kManyColours && shot.At(0, 0) == 0 &&
           shot.At(shot.width - 1, shot.height - 1) == 0 &&
           ColouredBetweenTheBars(shot) > kUnderWay;
  }

  // Screenshots until one shows the effect, or until none does (showing is
  // false): the compositor's desktop is back.
  bool WaitUntilTheEffect(bool showing, Screenshot* shot) {
    const auto deadline = Clock::now() + program_test::kHungAfter;
    do {
      if (desktop_test::TakeScreenshot(weston_.Display(), shot) &&
          ShowsTheEffect(*shot) == showing)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < deadline);
    return false;
  }
  bool WaitForTheEffect(Screenshot* shot) { return WaitUntilTheEffect(true, shot); }

  desktop_test::WestonSession weston_{"1024x600"};
};

// Escape typed into the compositor's window, and SIGTERM as a session's end
// sends it: either way the saver gives the display back, says its last
// line and exits with 0.
TEST_F(WaylandRunTest, TheSaverShowsItsPictureFittedAndEndsOnEscapeOrSigterm) {
  const struct {
    const char* name;
    bool escape;
  } endings[] = {{"Escape", true}, {"SIGTERM", false}};
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    ASSERT_NO_FATAL_FAILURE(Start({}));
    Screenshot shot;
    ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 600);
    // A full screen has no frame: nothing of libdecor's, which would bring
    // cairo, pango and fontconfig, where weston leaves frames to programs.
    EXPECT_EQ(MappedFilesOf(program_->Pid(), {"libdecor-cairo", "libcairo", "libpango"}),
              std::vector<std::string>{});
    // The bars black at the screen's edges and at the picture's.
    for (int y : {0, 299, 599}) {
      for (int x : {0, kBar - 1, 1024 - kBar, 1023}) {
        EXPECT_EQ(shot.At(x, y), 0u) << x << "," << y;
      }
    }
    if (ending.escape) {
      desktop_test::PressKey(weston_.Display(), "Escape");
    } else {
      program_->Signal(SIGTERM);
    }
    EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
    EXPECT_NE(Out().find("FPS: "), std::string::npos) << Out();
    program_.reset();
    // The run's last frame stays on the screen until the compositor has
    // drawn its desktop again, and would pass for the next run's first: the
    // next one starts once it is gone, so that the effect it waits for is
    // its own, drawn after it is ready for a signal.
    ASSERT_TRUE(WaitUntilTheEffect(false, &shot)) << "the ended run's picture stays";
  }
}

// Filling the screen, the picture reaches into the columns the bars would
// take, at both sides: over the shots of a few seconds of the effect,
// which leaves parts of any one frame black, something shows there. Only
// once the saver covers the compositor's desktop, whose panel and
// background have colours there too: the effect's own corners are dark.
TEST_F(WaylandRunTest, FilledTheScreenThePictureReachesWhereTheBarsWouldBe) {
  ASSERT_NO_FATAL_FAILURE(Start({"--fill", "--smooth"}));
  bool shown = false, left = false, right = false;
  const auto deadline = Clock::now() + program_test::kHungAfter;
  while (!(left && right) && Clock::now() < deadline) {
    Screenshot shot;
    if (!desktop_test::TakeScreenshot(weston_.Display(), &shot) || shot.width != 1024) continue;
    shown = shown || (shot.Colours() >= kManyColours && shot.At(0, 0) == 0 &&
                      shot.At(shot.width - 1, shot.height - 1) == 0);
    if (!shown) continue;
    for (int y = 0; y < shot.height; y += 2) {
      for (int x = 0; x < kBar / 2; ++x) {
        left = left || shot.At(x, y) != 0;
        right = right || shot.At(shot.width - 1 - x, y) != 0;
      }
    }
  }
  ASSERT_TRUE(shown) << "the saver never covered the desktop\n" << Err();
  EXPECT_TRUE(left) << "nothing but black at the left edge\n" << Err();
  EXPECT_TRUE(right) << "nothing but black at the right edge\n" << Err();
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
}

// The preferences window draws into the surface SDL gives its window, which
// on Wayland only a renderer can give: its panel shows, in a frame, with the
// two sliders' green bars, and a session's SIGTERM closes it as Escape does.
// In the environment of a user who sets nothing of SDL's.
TEST_F(WaylandRunTest, ThePreferencesWindowShowsItsPanel) {
  std::map<std::string, std::string> env{{"SDL_RENDER_DRIVER", desktop_test::kUnset}};
  program_test::LeaveWindowPixelsToSdl(&env);
  ASSERT_NO_FATAL_FAILURE(Start({"config"}, env));
  // The bars' colour, where the saver's palettes never reach.
  constexpr uint32_t kSliderBar = 0x00b200;
  size_t barPixels = 0;
  const auto deadline = Clock::now() + program_test::kHungAfter;
  while (barPixels < 400 && Clock::now() < deadline) {
    Screenshot shot;
    if (!desktop_test::TakeScreenshot(weston_.Display(), &shot)) continue;
    barPixels = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) barPixels += shot.At(x, y) == kSliderBar;
    }
    if (barPixels < 400) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GE(barPixels, 400u) << "no slider shows: the panel was never drawn\n" << Err();
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
}

}  // namespace
