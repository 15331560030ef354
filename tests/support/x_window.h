// A plain X window of the test's own, for the program to draw into as into
// the window XScreenSaver hands a hack, and destroyed at the moment the
// test chooses, as its owner may destroy it.
#ifndef QUORVANE_TESTS_SUPPORT_X_WINDOW_H
#define QUORVANE_TESTS_SUPPORT_X_WINDOW_H

#include <string>

#include "support/x11_client.h"

namespace desktop_test {

class XWindow {
 public:
  // For `background`: the server paints nothing where the window is
  // uncovered, and what covered it stays until someone draws there, as
  // with a window whose toolkit paints it all itself.
  static constexpr long kNoBackground = -1;

  // Mapped at the top left of that X display's screen, once the server has
  // made it; marked full screen, as XScreenSaver's windows are. Its
  // background is the pixel given (0xRRGGBB on a true-colour screen).
  XWindow(const std::string& display, int width, int height, long background = 0);
  // Destroys it if it is still there.
  ~XWindow();
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;

  // "0x...", "" when it could not be made.
  const std::string& Id() const { return id_; }
  // Returns once the server has destroyed it.
  void Destroy();
  // Resized as its owner may, to any size X allows; returns once the
  // server has done it.
  void Resize(int width, int height);
  // Whether another client has asked for the window's events: a program
  // that draws into it has begun to watch it.
  bool Watched() const;

 private:
  void* server_ = nullptr;  // Xlib's Display, kept out of this header
  unsigned long window_ = 0;
  std::string id_;
};

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_X_WINDOW_H
