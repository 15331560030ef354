// MinimalSaver::StartConfig: the panel of the saver's preferences, all of it
// the platform's own views.
#include "ConfigView.h"

#include <StringView.h>
#include <View.h>

#include <cmath>

#include "MySlider.h"
#include "Saver.h"
#include "main3oldfast.h"
#include "settings_facts.h"

std::atomic<BSlider*> slider1{nullptr};
std::atomic<BSlider*> slider3{nullptr};

namespace {

constexpr uint32 kResizing = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kSliderFlags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE;
constexpr rgb_color kBarColor = {0, 178, 0, 0};
constexpr rgb_color kFillColor = {0, 255, 0, 0};
constexpr int32 kHashMarkCount = 11;

void AddText(BView* view, BRect frame, const char* text) {
  view->AddChild(new BStringView(frame, B_EMPTY_STRING, text, kResizing, B_WILL_DRAW));
}

// Both sliders share their looks; the colours go on before the hash marks.
MySlider* MakeSlider(BView* view, float top, float bottom, const char* label, int32 minimum,
                     int32 maximum) {
  const float width = view->Bounds().Width();
  auto* slider = new MySlider(BRect(10, top, width - 10, bottom), "slider", label, NULL, minimum,
                              maximum, B_BLOCK_THUMB, kResizing, kSliderFlags);
  slider->SetBarColor(kBarColor);
  slider->UseFillColor(true, &kFillColor);
  slider->SetHashMarks(B_HASH_MARKS_BOTTOM);
  slider->SetHashMarkCount(kHashMarkCount);
  return slider;
}

// palpower x 100 toward zero, kept inside int32 for a value that something
// else wrote into the settings.
int32 ContrastValue(float power) {
  const double hundredths = std::trunc(double(power) * 100.0);
  if (!(hundredths > -2147483648.0)) return -2147483647 - 1;
  if (hundredths > 2147483647.0) return 2147483647;
  return static_cast<int32>(hundredths);
}

}  // namespace

void MinimalSaver::StartConfig(BView* view) {
  if (view == nullptr) return;
  AddText(view, BRect(10, 0, 200, 20), "Quorvane");
  AddText(view, BRect(10, 20, 200, 40), "WARNING! High CPU usage!");
  // The project is both the author and the address to reach it at.
  AddText(view, BRect(10, 200, 200, 240), "By the Quorvane project");

  MySlider* contrast = MakeSlider(view, 50, 100, "Contrast", kMinContrast, kMaxContrast);
  slider1 = contrast;
  contrast->SetValue(ContrastValue(palpower));
  contrast->SetLimitLabels("Normal", "High");
  view->AddChild(contrast);

  MySlider* particles = MakeSlider(view, 120, 170, "Number of static particles",
                                   kMinNumP, kMaxNumP);
  slider3 = particles;
  particles->SetValue(num_p);
  particles->SetLimitLabels("0", "1000");
  view->AddChild(particles);
}
