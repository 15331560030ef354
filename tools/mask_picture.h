// A 256 x 256 picture of 8-bit colour indices with its colour table: what
// the mask-image tool draws and writes.
#ifndef QUORVANE_TOOLS_MASK_PICTURE_H
#define QUORVANE_TOOLS_MASK_PICTURE_H

#include <array>
#include <cstdint>
#include <vector>

constexpr int MASK_SIDE = 256;

struct MaskPicture {
  MaskPicture();

  // Row after row, pixel (x, y) at y * MASK_SIDE + x; index 0 is background.
  std::vector<uint8_t> pixels;
  // 256 entries of red, green, blue; a gray ramp until a description says otherwise.
  std::array<uint8_t, 768> palette;

  // Sets (x, y) to value; points outside the picture are clipped.
  void plot(int x, int y, uint8_t value);
};

#endif  // QUORVANE_TOOLS_MASK_PICTURE_H
