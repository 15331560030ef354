/*
 * Starts pictures blank under a gray ramp, then changes them one clipped pixel at a time.
 */
#include "mask_picture.h"

#include <cstddef>

MaskPicture::MaskPicture() : pixels(MASK_SIDE * MASK_SIDE, 0) {
  for (int i = 0; i < 256; i++) {
    palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i);
  }
}

void MaskPicture::plot(int x, int y, uint8_t value) {
  // Unchecked, x = 256 would land on the next row's first pixel.
  if (x < 0 || y < 0 || x >= MASK_SIDE || y >= MASK_SIDE) return;
  pixels[static_cast<size_t>(y) * MASK_SIDE + x] = value;
}
