#include "blur.h"

#include "blur_variants.h"

using namespace blur_geometry;

void blur_pass_reference(uint8* frame) {
  // Straight through memory, rows not treated apart: column 0 takes the last
  // pixel of the row above as its left neighbour, column 639 the first pixel
  // of the row below as its right one. That smear is the look of the effect.
  for (int32 p = kFirstRow * kStride; p < kEndRow * kStride; p++) {
    const int32 sum = frame[p + kStride] + frame[p - kStride] + frame[p - 1] + frame[p + 1];
    frame[p] = static_cast<uint8>(sum >> 2);
  }
}

void blur_pass(uint8* frame) {
  // Asked once: the processor does not change under a running process.
  static const bool wide = blur_avx2_supported();
  if (wide) {
    blur_pass_avx2(frame);
  } else {
    blur_pass_portable(frame);
  }
}
