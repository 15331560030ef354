// The Escape key, with which a person ends a run and with which the host
// ends one for them: on a signal, at the end of a timed or counted run, when
// the window is closed, when a recording or a benchmark is done.
#ifndef QUORVANE_HOST_COMMON_PROCESS_ESCAPE_KEY_H
#define QUORVANE_HOST_COMMON_PROCESS_ESCAPE_KEY_H

#include <SupportDefs.h>

namespace quorvane {

// The platform's raw key code of Escape.
inline constexpr int32 kEscapeKey = 0x01;

// Escape on the display the run is shown on, once `retraces` more retrace
// waits have been made (a frame each); with 0 at once, or as the next
// full-screen window takes the display when none holds it yet. It replaces
// an Escape planned before.
void PressEscapeAtRetrace(int64 retraces);

// Escape typed now to the full-screen window that holds the offscreen
// display; returns once the window has handled it. Nothing happens when no
// window holds it.
void PressEscapeOffscreen();

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_ESCAPE_KEY_H
