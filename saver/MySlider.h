// The panel's slider: whichever of the two is moved, both settings are
// rewritten from both sliders.
#ifndef QUORVANE_SAVER_MYSLIDER_H
#define QUORVANE_SAVER_MYSLIDER_H

#include <Slider.h>

class MySlider : public BSlider {
 public:
  MySlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
           int32 maxValue, thumb_style thumbType, uint32 resizingMode, uint32 flags);
  ~MySlider() override;

  status_t Invoke(BMessage* message = NULL) override;
};

#endif  // QUORVANE_SAVER_MYSLIDER_H
