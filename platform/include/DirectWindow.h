// Direct access to a window's part of the display.
#ifndef QUORVANE_PLATFORM_INCLUDE_DIRECTWINDOW_H
#define QUORVANE_PLATFORM_INCLUDE_DIRECTWINDOW_H

#include <SupportDefs.h>

typedef struct {
  uint32 buffer_state;
  void* bits;
  int32 bytes_per_row;
  uint32 bits_per_pixel;
} direct_buffer_info;

#endif  // QUORVANE_PLATFORM_INCLUDE_DIRECTWINDOW_H
