#include "MySlider.h"

#include "ConfigView.h"
#include "main3oldfast.h"

MySlider::MySlider(BRect frame, const char* name, const char* label, BMessage* message,
                   int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode,
                   uint32 flags)
    : BSlider(frame, name, label, message, minValue, maxValue, thumbType, resizingMode, flags) {}

MySlider::~MySlider() = default;

status_t MySlider::Invoke(BMessage* message) {
  const status_t status = BSlider::Invoke(message);
  // The host collects the settings with SaveState whenever it likes, so
  // both are kept current from the latest panel's two sliders.
  palpower = static_cast<float>(slider1.load()->Value() / 100.0);
  num_p = slider3.load()->Value();
  return status;
}
