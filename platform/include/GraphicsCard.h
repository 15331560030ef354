// What a display driver tells a full-screen window about itself.
#ifndef QUORVANE_PLATFORM_INCLUDE_GRAPHICSCARD_H
#define QUORVANE_PLATFORM_INCLUDE_GRAPHICSCARD_H

#include <SupportDefs.h>

typedef void (*graphics_card_hook)();

typedef struct {
  int16 version;
  int16 id;
  void* frame_buffer;  // start of the display memory of the current connection
  char rgba_order[4];
  int16 flags;
  int16 bits_per_pixel;
  int16 bytes_per_row;
  int16 width;
  int16 height;
} graphics_card_info;

#endif  // QUORVANE_PLATFORM_INCLUDE_GRAPHICSCARD_H
