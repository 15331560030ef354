#include "blur_variants.h"

using namespace blur_geometry;

void blur_pass_portable(uint8* frame) {
  // The only thing a pixel takes from its own row's new values is its left
  // neighbour, so the rest of its sum (above: new, right and below: old) can
  // be formed for the whole row before the row is written. What is left is
  // one add and one shift per pixel, carried in a register instead of a
  // store and a reload of the byte just written.
  uint16 rest[kStride];
  int32 left = frame[kFirstRow * kStride - 1];  // row 0, column 639
  for (int32 r = kFirstRow; r < kEndRow; r++) {
    uint8* row = frame + r * kStride;
    for (int32 x = 0; x < kStride; x++) {
      // row[x + 1] at column 639 is column 0 of the row below, still old.
      rest[x] = static_cast<uint16>(row[x - kStride] + row[x + 1] + row[x + kStride]);
    }
    for (int32 x = 0; x < kStride; x++) {
      left = (left + rest[x]) >> 2;
      row[x] = static_cast<uint8>(left);
    }
  }
}
