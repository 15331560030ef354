// The desktop display's ends that no key made, on their way to the host's
// handler (standin::OnDisplayEnded).
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_END_H
#define QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_END_H

#include <standin/Backend.h>

namespace standin {

// Tells the handler, or keeps the end for the next one when none is set.
void TellDisplayEnded(DisplayEnd end);

// A closed display's end is no news to the next display's host.
void ForgetDisplayEnd();

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_END_H
