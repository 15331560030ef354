// The two settings' defaults and the panel's ranges, in one place: the saver
// reads its settings message by them, its panel's sliders span them, and a
// host that offers the same settings elsewhere takes them from here.
#ifndef QUORVANE_SAVER_SETTINGS_FACTS_H
#define QUORVANE_SAVER_SETTINGS_FACTS_H

#include <SupportDefs.h>

constexpr float kDefaultPalpower = 1.0f;
// The Contrast slider's ends, in hundredths of palpower.
constexpr int32 kMinContrast = 100;
constexpr int32 kMaxContrast = 500;

constexpr int32 kDefaultNumP = 250;
// The panel's range. A message written by something else could hold a count
// large enough to exhaust memory when the run allocates its particles.
constexpr int32 kMinNumP = 0;
constexpr int32 kMaxNumP = 1000;

#endif  // QUORVANE_SAVER_SETTINGS_FACTS_H
