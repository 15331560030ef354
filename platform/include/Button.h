// A push button: invokes its message when clicked, or when Space or Enter
// is pressed while it has the focus.
#ifndef QUORVANE_PLATFORM_INCLUDE_BUTTON_H
#define QUORVANE_PLATFORM_INCLUDE_BUTTON_H

#include <Control.h>

class _EXPORT BButton : public BControl {
 public:
  BButton(BRect frame, const char* name, const char* label, BMessage* message,
          uint32 resizingMode = B_FOLLOW_LEFT_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BButton() override;

  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
  void MouseUp(BPoint where) override;
  void KeyDown(const char* bytes, int32 numBytes) override;

 private:
  bool Inside(BPoint where) const;

  bool fTracking = false;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_BUTTON_H
