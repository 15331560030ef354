/*
 * Holds a control's label and value, asks for a redraw when they are set, and sends its message on
 * Invoke.
 */
#include <Control.h>
#include <Window.h>

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags),
      BInvoker(message, NULL),
      fLabel(label != NULL ? label : ""),
      fValue(0) {}

BControl::~BControl() = default;

void BControl::SetLabel(const char* label) {
  fLabel = label != NULL ? label : "";
  Invalidate();
}

const char* BControl::Label() const { return fLabel.c_str(); }

void BControl::SetValue(int32 value) {
  // exchange answers the old value, so setting the same value again causes no redraw.
  if (fValue.exchange(value) != value) Invalidate();
}

int32 BControl::Value() const { return fValue.load(); }

status_t BControl::Invoke(BMessage* message) {
  if (message == NULL) message = Message();
  if (message == NULL) return B_BAD_VALUE;
  // Adding to a copy keeps be:value from piling up in the stored message.
  BMessage sent(*message);
  sent.AddInt32("be:value", Value());
  if (Looper() != NULL) return BInvoker::Invoke(&sent);
  BWindow* window = Window();
  return window != NULL ? window->PostMessage(&sent) : B_ERROR;
}
