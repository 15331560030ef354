// Standalone runs on the desktops people have besides one monitor: a display
// of two X screens, where DISPLAY=:N.1 names the second, and one X screen of
// two monitors joined by Xinerama. Full screen, the root window and a window
// of another program's all live on the screen named, the frame fitted to
// each monitor the window covers; no run changes a screen's size. A screen
// whose size changes under a run (a monitor turned) is filled at its new
// size.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/program_fixture.h"
#include "support/screen_layout.h"
#include "support/screen_size.h"
#include "support/x_window.h"

namespace {

using desktop_test::Desktop;
using desktop_test::Rect;
using desktop_test::ScreenView;
using program_test::kHungAfter;

class ScreensTest : public program_test::ProgramTest {
 protected:
  void SetUp() override { QUORVANE_NEED_X_SERVER(*server_); }

  std::string Display() const { return server_->Display(); }

  // Runs the program on `screen` (a display name) until `views` show its
  // pictures, then ends it with SIGTERM as a host does: status 0, and every
  // screen as large as before.
  void RunAndLook(Desktop desktop, const std::vector<std::string>& args, const std::string& screen,
                  const std::vector<ScreenView>& views,
                  std::map<std::string, std::string> env = {}) {
    const std::vector<std::string> before = desktop_test::RootSizes(desktop, Display());
    env["DISPLAY"] = screen;
    ASSERT_NO_FATAL_FAILURE(Start(args, env));
    EXPECT_EQ(desktop_test::WaitForViews(views, kHungAfter), "") << Err();
    program_->Signal(SIGTERM);
    EXPECT_EQ(program_->Wait(kHungAfter), 0) << Err();
    EXPECT_EQ(desktop_test::RootSizes(desktop, Display()), before);
  }

  std::unique_ptr<desktop_test::XServer> server_;
};

class TwoScreensTest : public ScreensTest {
 protected:
  TwoScreensTest() { server_ = desktop_test::StartDesktop(Desktop::kTwoScreens); }

  // Screen 1 (1280 x 720) shows the pictures; screen 0 shows nothing of the
  // run, and has no window of it.
  std::vector<ScreenView> OnScreenOne(const ScreenView& one) const {
    return {one, ScreenView{Display() + ".0", {{0, 0, 1024, 768}}, {}}};
  }
};

TEST_F(TwoScreensTest, FullScreenAndTheRootFillTheScreenTheDisplayNames) {
  const std::vector<ScreenView> full = desktop_test::FullScreenViews(Desktop::kTwoScreens, Display());
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--root"}, {"-root"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    RunAndLook(Desktop::kTwoScreens, args, Display() + ".1", OnScreenOne(full[1]));
  }
  // Named by the option as by the variable.
  RunAndLook(Desktop::kTwoScreens, {"-display", Display() + ".1"}, Display() + ".0",
             OnScreenOne(full[1]));
}

TEST_F(TwoScreensTest, AWindowOpensOnTheScreenTheDisplayNames) {
  const std::string screen = Display() + ".1";
  const std::vector<std::string> before = desktop_test::RootSizes(Desktop::kTwoScreens, Display());
  ASSERT_NO_FATAL_FAILURE(Start({"--window"}, {{"DISPLAY", screen}}));
  ASSERT_NE(desktop_test::WaitForWindow(screen, "Quorvane"), "") << Err();
  EXPECT_EQ(desktop_test::VisibleWindows(Display() + ".0", "Quorvane").size(), 0u);
  // Centred on screen 1, the frame as it is.
  const Rect window{(1280 - 640) / 2, (720 - 480) / 2, 640, 480};
  EXPECT_EQ(desktop_test::WaitForViews({ScreenView{screen, {window}, {window}}}, kHungAfter), "")
      << Err();
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(kHungAfter), 0) << Err();
  EXPECT_EQ(desktop_test::RootSizes(Desktop::kTwoScreens, Display()), before);
}

TEST_F(TwoScreensTest, AGivenWindowOnTheSecondScreenIsFilledAsItsOwnSize) {
  const std::string screen = Display() + ".1";
  desktop_test::XWindow given(screen, 800, 400);
  ASSERT_NE(given.Id(), "");
  const Rect window{0, 0, 800, 400};
  RunAndLook(Desktop::kTwoScreens, {}, screen,
             OnScreenOne(ScreenView{screen, {window}, {desktop_test::FitFrame(window)}}),
             {{"XSCREENSAVER_WINDOW", given.Id()}});
}

class TwoHeadsTest : public ScreensTest {
 protected:
  TwoHeadsTest() { server_ = desktop_test::StartDesktop(Desktop::kTwoHeads); }
};

TEST_F(TwoHeadsTest, FullScreenAndTheRootShowTheFrameOnEachHeadFittedToIt) {
  const std::vector<ScreenView> heads = desktop_test::FullScreenViews(Desktop::kTwoHeads, Display());
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--root"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    RunAndLook(Desktop::kTwoHeads, args, Display(), heads);
  }
}

TEST_F(TwoHeadsTest, EscapeOnTheSecondHeadEndsTheRun) {
  ASSERT_NO_FATAL_FAILURE(Start({}, {{"DISPLAY", Display()}}));
  ASSERT_EQ(desktop_test::WaitForViews(desktop_test::FullScreenViews(Desktop::kTwoHeads, Display()),
                                       kHungAfter),
            "")
      << Err();
  // The pointer where a person on the second monitor has it; the window
  // nobody focused.
  desktop_test::RunTool(Display(), {"xdotool", "mousemove", "1600", "300"});
  desktop_test::PressKey(Display(), "Escape");
  EXPECT_EQ(program_->Wait(kHungAfter), 0) << Err();
}

TEST_F(TwoHeadsTest, AWindowAndThePanelOpenInTheMiddleOfTheFirstHead) {
  struct Case {
    std::vector<std::string> args;
    std::string title;
  };
  const Case cases[] = {{{"--window"}, "Quorvane"}, {{"config"}, "Blur - Quorvane preferences"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_NO_FATAL_FAILURE(Start(c.args, {{"DISPLAY", Display()}}));
    const std::string window = desktop_test::WaitForWindow(Display(), c.title);
    ASSERT_NE(window, "") << Err();
    const std::string info = desktop_test::RunTool(Display(), {"xwininfo", "-id", window}).out;
    auto field = [&info](const std::string& name) {
      return desktop_test::WindowInfoNumber(info, name);
    };
    const int width = field("Width: "), height = field("Height: ");
    EXPECT_EQ(field("Absolute upper-left X:  "), (1024 - width) / 2) << info;
    EXPECT_EQ(field("Absolute upper-left Y:  "), (768 - height) / 2) << info;
    program_->Signal(SIGTERM);
    EXPECT_EQ(program_->Wait(kHungAfter), 0) << Err();
  }
}

TEST_F(TwoHeadsTest, AGivenWindowOnOneHeadIsFilledAsItsOwnSize) {
  desktop_test::XWindow given(Display(), 1024, 768);
  ASSERT_NE(given.Id(), "");
  const Rect head{0, 0, 1024, 768};
  RunAndLook(Desktop::kTwoHeads, {}, Display(), {ScreenView{Display() + ".0", {head}, {head}}},
             {{"XSCREENSAVER_WINDOW", given.Id()}});
}

// One screen of 800 x 600 whose size RandR may change: Xephyr -resizeable,
// nested in an Xvfb of its own, as `xrandr -s` changes a desktop's.
class ResizableScreen : private desktop_test::XvfbHost, public desktop_test::XServer {
 public:
  ResizableScreen()
      : XServer("Xephyr", "xserver-xephyr", {"-resizeable", "-screen", "800x600"},
                host_.Display()) {}
};

class TurnedScreenTest : public ScreensTest {
 protected:
  TurnedScreenTest() { server_ = std::make_unique<ResizableScreen>(); }

  // The whole screen, black but for the frame fitted to it.
  ScreenView Filled(int width, int height) const {
    const Rect screen{0, 0, width, height};
    return ScreenView{Display(), {screen}, {desktop_test::FitFrame(screen)}};
  }
};

TEST_F(TurnedScreenTest, FullScreenAndTheRootFollowTheScreensNewSize) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--root"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    ASSERT_EQ(desktop_test::SetScreenSize(Display(), 800, 600), "");
    ASSERT_NO_FATAL_FAILURE(Start(args, {{"DISPLAY", Display()}}));
    EXPECT_EQ(desktop_test::WaitForViews({Filled(800, 600)}, kHungAfter), "") << Err();
    // Turned upright, then back.
    ASSERT_EQ(desktop_test::SetScreenSize(Display(), 480, 640), "");
    EXPECT_EQ(desktop_test::WaitForViews({Filled(480, 640)}, kHungAfter), "") << Err();
    if (args.empty()) {
      const std::string window = desktop_test::WaitForWindow(Display(), "Quorvane");
      const desktop_test::ToolResult info = desktop_test::RunTool(Display(), {"xwininfo", "-id", window});
      EXPECT_NE(info.out.find("Width: 480\n"), std::string::npos) << info.out;
      EXPECT_NE(info.out.find("Height: 640\n"), std::string::npos) << info.out;
    }
    ASSERT_EQ(desktop_test::SetScreenSize(Display(), 800, 600), "");
    EXPECT_EQ(desktop_test::WaitForViews({Filled(800, 600)}, kHungAfter), "") << Err();
    program_->Signal(SIGTERM);
    EXPECT_EQ(program_->Wait(kHungAfter), 0) << Err();
  }
}

}  // namespace
