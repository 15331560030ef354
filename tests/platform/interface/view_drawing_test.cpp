// What a window that draws its views shows, and its button: the text of a
// string view, cut at its edge, and a click that counts only when let go
// on the button.
#include <Button.h>
#include <StringView.h>

#include <gtest/gtest.h>

#include <atomic>

#include "support/drawn_window.h"

namespace {

using platform_test::DrawnWindow;

constexpr uint32 kPressed = _four_char_code('P', 'R', 'S', 'D');

// The strokes of ink along a row.
int32 BoxesOnRow(const standin::offscreen::WindowPicture& picture, int32 y, int32 from,
                 int32 to) {
  int32 boxes = 0;
  for (int32 x = from; x <= to; ++x) {
    const bool ink = picture.At(x, y) == 0;
    const bool inkBefore = x > from && picture.At(x - 1, y) == 0;
    boxes += ink && !inkBefore;
  }
  return boxes;
}

TEST(ViewDrawing, AStringViewShowsItsTextCutAtItsEdge) {
  DrawnWindow window;
  // 5 characters fit in 30 pixels of 6-pixel cells; the rest is cut off.
  auto* text = new BStringView(BRect(10, 10, 39, 29), "text", "ab cdefgh");
  window->AddChild(text);
  window.Show();
  const auto picture = window.Picture();
  ASSERT_EQ(picture.width, 300);
  ASSERT_EQ(picture.height, 200);
  // The boxes' upper edges run along one row, one stroke each; find it.
  int32 row = -1;
  for (int32 y = 10; y <= 29 && row < 0; ++y) {
    if (BoxesOnRow(picture, y, 10, 39) > 0) row = y;
  }
  ASSERT_GE(row, 0) << "no text drawn";
  EXPECT_EQ(BoxesOnRow(picture, row, 10, 39), 4) << "a, b, c and d; the space has none";
  EXPECT_EQ(BoxesOnRow(picture, row + 1, 40, 299), 0) << "nothing outside the view";

  text->SetText("");
  window.Settle();
  EXPECT_EQ(BoxesOnRow(window.Picture(), row, 10, 39), 0);
}

TEST(ViewDrawing, AButtonInvokesWhenLetGoOnItOnlyAndOnSpace) {
  class Window : public BWindow {
   public:
    Window() : BWindow(BRect(0, 0, 199, 99), "Buttons", B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override {
      if (message->what == kPressed) {
        ++presses;
        return;
      }
      BWindow::MessageReceived(message);
    }
    std::atomic<int> presses{0};
  };
  auto* window = new Window;
  standin::DrawViews(window);
  auto* button = new BButton(BRect(10, 10, 89, 35), "button", "Test", new BMessage(kPressed));
  window->AddChild(button);
  window->Show();
  auto mouse = [window](uint32 what, float x, float y) {
    BMessage message(what);
    message.AddFloat("x", x);
    message.AddFloat("y", y);
    standin::offscreen::SendToWindow(window, message);
  };

  mouse(B_MOUSE_DOWN, 50, 20);
  EXPECT_EQ(button->Value(), 1) << "held down";
  mouse(B_MOUSE_UP, 50, 20);
  EXPECT_EQ(window->presses.load(), 1);
  EXPECT_EQ(button->Value(), 0);

  mouse(B_MOUSE_DOWN, 50, 20);
  mouse(B_MOUSE_MOVED, 150, 80);
  EXPECT_EQ(button->Value(), 0) << "the pointer left it";
  mouse(B_MOUSE_UP, 150, 80);
  EXPECT_EQ(window->presses.load(), 1) << "let go elsewhere, the click is taken back";

  BMessage tab(B_KEY_DOWN);
  tab.AddInt8("byte", B_TAB);
  standin::offscreen::SendToWindow(window, tab);
  BMessage space(B_KEY_DOWN);
  space.AddInt8("byte", B_SPACE);
  standin::offscreen::SendToWindow(window, space);
  // The button's message was posted behind the key; let the window reach it.
  standin::offscreen::SendToWindow(window, BMessage(0));
  EXPECT_EQ(window->presses.load(), 2);

  window->Lock();
  window->Quit();
}

}  // namespace
