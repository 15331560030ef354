// A view that the user sets to a value, and that invokes its message when
// the value changes.
#ifndef QUORVANE_PLATFORM_INCLUDE_CONTROL_H
#define QUORVANE_PLATFORM_INCLUDE_CONTROL_H

#include <Invoker.h>
#include <View.h>

#include <atomic>
#include <string>

class _EXPORT BControl : public BView, public BInvoker {
 public:
  // Takes the message over.
  BControl(BRect frame, const char* name, const char* label, BMessage* message,
           uint32 resizingMode, uint32 flags);
  ~BControl() override;

  virtual void SetLabel(const char* label);
  const char* Label() const;

  virtual void SetValue(int32 value);
  int32 Value() const;

  // The message goes out with the int32 "be:value" added; without a target
  // of its own the control's window gets it.
  status_t Invoke(BMessage* message = NULL) override;

 private:
  std::string fLabel;
  std::atomic<int32> fValue;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_CONTROL_H
