// Colours and the display spaces of full-screen windows.
#ifndef QUORVANE_PLATFORM_INCLUDE_GRAPHICSDEFS_H
#define QUORVANE_PLATFORM_INCLUDE_GRAPHICSDEFS_H

#include <SupportDefs.h>

typedef struct rgb_color {
  uint8 red;
  uint8 green;
  uint8 blue;
  uint8 alpha;
} rgb_color;

// Display modes ("spaces"): depth and resolution, one bit each.
enum : uint32 {
  B_8_BIT_640x480 = 0x00000001,
  B_8_BIT_800x600 = 0x00000002,
  B_8_BIT_1024x768 = 0x00000004,
  B_16_BIT_640x480 = 0x00000020,
  B_16_BIT_800x600 = 0x00000040,
  B_16_BIT_1024x768 = 0x00000080,
  B_32_BIT_640x480 = 0x00000400,
  B_32_BIT_800x600 = 0x00000800,
  B_32_BIT_1024x768 = 0x00001000,
};

#endif  // QUORVANE_PLATFORM_INCLUDE_GRAPHICSDEFS_H
