// The stand-in's control of how often the desktop display lets a full-screen
// window's frames go by, for the host: a frame rate below the monitor's, as
// XScreenSaver's hacks take it (-delay). Not a header of the platform; the
// system never includes it.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_PACING_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_PACING_H

#include <SupportDefs.h>

namespace standin {

// From now on a retrace wait on the desktop display (BScreen::WaitForRetrace)
// returns at the first retrace at least `gap` microseconds after the last
// one returned; 0, the default, is every retrace. A key that the host plans
// for now (PressKeyAtRetrace with 0, its Escape) ends the gap under way, so
// that a long gap never holds up the end of a run by more than one gap. The
// offscreen display's waits still return at once, and an unpaced desktop's
// as well.
void SetLeastFrameGap(bigtime_t gap);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_PACING_H
