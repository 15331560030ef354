// A window that draws its views on the offscreen display, and the desktop's
// pointer and keys sent to it, for the suites of the views and controls.
#ifndef QUORVANE_TESTS_SUPPORT_DRAWN_WINDOW_H
#define QUORVANE_TESTS_SUPPORT_DRAWN_WINDOW_H

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>
#include <standin/Offscreen.h>
#include <standin/ViewWindows.h>

#include <cstdint>

namespace platform_test {

class DrawnWindow {
 public:
  explicit DrawnWindow(BRect frame = BRect(0, 0, 299, 199))
      : window_(new BWindow(frame, "Drawn", B_TITLED_WINDOW, 0)) {
    standin::DrawViews(window_);
  }
  ~DrawnWindow() {
    window_->Lock();
    window_->Quit();
  }
  DrawnWindow(const DrawnWindow&) = delete;
  DrawnWindow& operator=(const DrawnWindow&) = delete;

  BWindow* operator->() const { return window_; }
  BWindow* get() const { return window_; }

  // Shows the window once its views are in, and waits for its first picture.
  void Show() {
    window_->Show();
    Settle();
  }
  // Whatever the window had queued has been handled and drawn.
  void Settle() { Send(BMessage(0)); }

  void Send(const BMessage& message) { standin::offscreen::SendToWindow(window_, message); }
  void Mouse(uint32 what, float x, float y) {
    BMessage message(what);
    message.AddFloat("x", x);
    message.AddFloat("y", y);
    Send(message);
  }
  void Click(float x, float y) {
    Mouse(B_MOUSE_DOWN, x, y);
    Mouse(B_MOUSE_UP, x, y);
  }
  void Drag(float fromX, float fromY, float toX, float toY) {
    Mouse(B_MOUSE_DOWN, fromX, fromY);
    Mouse(B_MOUSE_MOVED, (fromX + toX) / 2, (fromY + toY) / 2);
    Mouse(B_MOUSE_MOVED, toX, toY);
    Mouse(B_MOUSE_UP, toX, toY);
  }
  void Key(int8 byte, int32 modifiers = 0) {
    BMessage message(B_KEY_DOWN);
    message.AddInt32("key", 0);
    message.AddInt8("byte", byte);
    message.AddInt32("modifiers", modifiers);
    Send(message);
  }

  standin::offscreen::WindowPicture Picture() const {
    standin::offscreen::WindowPicture picture;
    standin::offscreen::PictureOf(window_, &picture);
    return picture;
  }

 private:
  BWindow* window_;
};

inline uint32_t Pack(uint8_t red, uint8_t green, uint8_t blue) {
  return (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
}

}  // namespace platform_test

#endif  // QUORVANE_TESTS_SUPPORT_DRAWN_WINDOW_H
