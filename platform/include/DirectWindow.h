// Direct access to a window's part of the display.
#ifndef _DIRECT_WINDOW_H
#define _DIRECT_WINDOW_H

#include <SupportDefs.h>

typedef struct {
  uint32 buffer_state;
  void* bits;
  int32 bytes_per_row;
  uint32 bits_per_pixel;
} direct_buffer_info;

#endif
