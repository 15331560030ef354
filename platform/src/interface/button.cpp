/*
 * Draws a push button and turns mouse and key input into Invoke. The control's value doubles as
 * the pressed look: 1 while a tracked press is inside the bounds, otherwise 0. MouseDown starts
 * the tracking, MouseMoved follows the pointer, and MouseUp ends it.
 */
#include <Button.h>
#include <InterfaceDefs.h>

#include <cmath>

#include "interface/ui_colors.h"

namespace {

constexpr rgb_color kFace = {236, 236, 236, 255};
constexpr rgb_color kPressed = {176, 176, 176, 255};

}  // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

BButton::~BButton() = default;

bool BButton::Inside(BPoint where) const {
  const BRect bounds = Bounds();
  return where.x >= bounds.left && where.x <= bounds.right && where.y >= bounds.top &&
         where.y <= bounds.bottom;
}

void BButton::Draw(BRect /*updateRect*/) {
  const BRect bounds = Bounds();
  SetHighColor(Value() != 0 ? kPressed : kFace);
  // One pixel in from the bounds, which leaves the outer ring to the edge stroked below.
  FillRect(BRect(bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.bottom - 1));
  SetHighColor(IsFocus() ? standin::kFocusColor : standin::kControlEdge);
  StrokeRect(bounds);
  font_height height;
  GetFontHeight(&height);
  const float width = StringWidth(Label());
  // Width() is one less than the pixels covered, hence the + 1: bounds 0 to 79 and a label 30 wide
  // give (79 + 1 - 30) / 2 = 25.
  const float x = std::floor(bounds.left + (bounds.Width() + 1 - width) / 2);
  const float baseline = std::floor(
      bounds.top + (bounds.Height() + 1 - height.ascent - height.descent) / 2 + height.ascent);
  SetHighColor(standin::kControlText);
  DrawString(Label(), BPoint(x, baseline));
}

void BButton::MouseDown(BPoint where) {
  fTracking = true;
  SetValue(Inside(where) ? 1 : 0);
}

void BButton::MouseMoved(BPoint where, uint32 /*transit*/, const BMessage* /*dragMessage*/) {
  if (fTracking) SetValue(Inside(where) ? 1 : 0);
}

void BButton::MouseUp(BPoint where) {
  if (!fTracking) return;
  fTracking = false;
  // Reset before Invoke, which puts the current value into the message: a click therefore sends 0.
  SetValue(0);
  // Let go outside the button, the click is taken back.
  if (Inside(where)) Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes) {
  if (numBytes >= 1 && bytes != NULL && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
    Invoke();
    return;
  }
  BControl::KeyDown(bytes, numBytes);
}
