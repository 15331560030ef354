// The screen a window is on.
#ifndef _SCREEN_H
#define _SCREEN_H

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

#endif
