// The system's alert sound.
#ifndef _BEEP_H
#define _BEEP_H

#include <SupportDefs.h>

// Starts the sound and returns at once.
_EXPORT status_t beep();

#endif
