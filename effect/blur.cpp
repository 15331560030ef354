#include "blur.h"

namespace {

constexpr int32 kStride = 640;
constexpr int32 kFirst = kStride;              // row 1, column 0
constexpr int32 kEnd = 478 * kStride;          // one past row 477, column 639

}  // namespace

void blur_pass(uint8* frame) {
  // Straight through memory, rows not treated apart: column 0 takes the last
  // pixel of the row above as its left neighbour, column 639 the first pixel
  // of the row below as its right one. That smear is the look of the effect.
  for (int32 p = kFirst; p < kEnd; p++) {
    const int32 sum = frame[p + kStride] + frame[p - kStride] + frame[p - 1] + frame[p + 1];
    frame[p] = static_cast<uint8>(sum >> 2);
  }
}
