// The window watch of the desktop display on a real X server (Xvfb): a
// watched window's going is learnt from its DestroyNotify, once, whoever
// destroys it, unless the display destroys it itself; one gone before it
// was watched is gone at once; and the window drawn into has its new sizes
// followed on the same connection.
#include <gtest/gtest.h>

#include <string>

#include "sdl/x11/window_watch.h"
#include "sdl/x11/x_errors.h"
#include "support/desktop_session.h"
#include "support/x_window.h"

#ifdef QUORVANE_WITH_SDL

namespace {

using standin::sdl::WindowWatch;

unsigned long IdOf(const desktop_test::XWindow& window) {
  return std::stoul(window.Id(), nullptr, 0);
}

class WindowWatchTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "making a window takes libx11-dev";
    QUORVANE_NEED_X_SERVER(xvfb_);
    // The watch's own requests about a window already gone come to the
    // process's handler, as in the program.
    standin::sdl::HandleXErrors();
    std::string why;
    if (!watch_.Open(xvfb_.Display().c_str(), &why)) GTEST_SKIP() << why;
  }

  desktop_test::Xvfb xvfb_{"800x600"};
  WindowWatch watch_;
};

TEST_F(WindowWatchTest, AWatchedWindowsGoingIsTakenOnceAndOnlyWhenSomeoneElseDestroysIt) {
  struct Case {
    const char* how;
    bool released;  // the display destroys it itself
    bool lost;
  };
  const Case cases[] = {
      {"destroyed by another program", false, true},
      {"destroyed by the display itself", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    desktop_test::XWindow window(xvfb_.Display(), 200, 100);
    ASSERT_NE(window.Id(), "");
    watch_.Watch(IdOf(window), false);
    EXPECT_TRUE(window.Watched());
    watch_.Pump();
    EXPECT_FALSE(watch_.Gone(IdOf(window)));
    EXPECT_FALSE(watch_.TakeLoss(IdOf(window))) << "a window that is there is no loss";

    if (c.released) watch_.Release(IdOf(window));
    window.Destroy();
    watch_.Sync();
    EXPECT_EQ(watch_.Gone(IdOf(window)), c.lost);
    EXPECT_EQ(watch_.TakeLoss(IdOf(window)), c.lost);
    EXPECT_FALSE(watch_.TakeLoss(IdOf(window))) << "a loss is taken once";
  }
}

TEST_F(WindowWatchTest, AWindowGoneBeforeItWasWatchedIsGoneAtOnce) {
  unsigned long id = 0;
  {
    desktop_test::XWindow window(xvfb_.Display(), 200, 100);
    ASSERT_NE(window.Id(), "");
    id = IdOf(window);
  }
  watch_.Watch(id, true);
  EXPECT_TRUE(watch_.Gone(id));
  EXPECT_TRUE(watch_.TakeLoss(id));
}

TEST_F(WindowWatchTest, TheWindowDrawnIntoHasItsNewSizeAndItsExposuresFollowed) {
  if (desktop_test::FindTool("xdotool").empty()) GTEST_SKIP() << "xdotool is needed";
  desktop_test::XWindow window(xvfb_.Display(), 200, 100);
  ASSERT_NE(window.Id(), "");
  watch_.Watch(IdOf(window), true);
  int width = 0, height = 0;
  bool lost = true;
  watch_.Sync();
  watch_.TakeFollowed(&width, &height, &lost);
  EXPECT_EQ(width, -1) << "no size is heard of before the window changes";

  ASSERT_EQ(desktop_test::RunTool(xvfb_.Display(), {"xdotool", "windowsize", window.Id(), "320",
                                                    "240"}).status, 0);
  watch_.Sync();
  watch_.TakeFollowed(&width, &height, &lost);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_TRUE(lost) << "a window grown shows what was never drawn";
  watch_.TakeFollowed(&width, &height, &lost);
  EXPECT_FALSE(lost) << "what was lost is told once";
  EXPECT_FALSE(watch_.Gone(IdOf(window)));
}

}  // namespace

#endif  // QUORVANE_WITH_SDL
