// The configuration panel's two sliders, of the panel built most recently:
// null until the first StartConfig, and never cleared, since the host's
// view owns the sliders.
#ifndef QUORVANE_SAVER_CONFIGVIEW_H
#define QUORVANE_SAVER_CONFIGVIEW_H

#include <atomic>

class BSlider;

// Written by StartConfig on the host's thread, read by the sliders' Invoke
// on the panel window's thread.
extern std::atomic<BSlider*> slider1;  // Contrast, palpower in hundredths
extern std::atomic<BSlider*> slider3;  // Number of static particles

#endif  // QUORVANE_SAVER_CONFIGVIEW_H
