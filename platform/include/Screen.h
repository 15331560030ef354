// The screen a window is on.
#ifndef QUORVANE_PLATFORM_INCLUDE_SCREEN_H
#define QUORVANE_PLATFORM_INCLUDE_SCREEN_H

#include <SupportDefs.h>

class _EXPORT BScreen {
 public:
  // The main screen.
  BScreen();
  ~BScreen();

  // Blocks until the next vertical retrace; B_ERROR where the display has none.
  status_t WaitForRetrace();
  status_t WaitForRetrace(bigtime_t timeout);
};

#endif  // QUORVANE_PLATFORM_INCLUDE_SCREEN_H
