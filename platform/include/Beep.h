// The system's alert sound.
#ifndef QUORVANE_PLATFORM_INCLUDE_BEEP_H
#define QUORVANE_PLATFORM_INCLUDE_BEEP_H

#include <SupportDefs.h>

// Starts the sound and returns at once.
_EXPORT status_t beep();

#endif  // QUORVANE_PLATFORM_INCLUDE_BEEP_H
