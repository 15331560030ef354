// The desktop display's ends that no key made, and its faults and warnings,
// on their way to the host's handlers (standin::OnDisplayEnded,
// OnDisplayFault, OnDisplayWarning).
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_END_H
#define QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_END_H

#include <standin/Backend.h>

#include <string>

namespace standin {

// Tells the handler, or keeps the end for the next one when none is set.
void TellDisplayEnded(DisplayEnd end);

// A closed display's end is no news to the next display's host.
void ForgetDisplayEnd();

// Tells the host's fault handler, which ends the process.
[[noreturn]] void TellDisplayFault(const std::string& line);
void TellDisplayWarning(const std::string& line);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_END_H
