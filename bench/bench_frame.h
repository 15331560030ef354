// A back buffer as the drawing layer makes it: 640 x 480, all zero, so rows 0
// and 479 are the black borders the effect never draws into.
#ifndef QUORVANE_BENCH_BENCH_FRAME_H
#define QUORVANE_BENCH_BENCH_FRAME_H

#include <SupportDefs.h>

#include <cstdint>
#include <memory>
#include <random>

#include "frame_geometry.h"

constexpr size_t kFrameBytes = kFrameStride * kFrameHeight;
constexpr int64_t kBlurredPixels = (kFrameHeight - 3) * kFrameWidth;  // rows 1 to 477

// On a page boundary, as display memory is. Where two frames sit within their
// pages matters: a copy to a frame a few bytes past the source's offset runs
// more than ten times slower on some processors (the loads wait on stores to
// the same offset of another page), which would time the allocator's luck.
struct BenchFrame {
  alignas(4096) uint8 bytes[kFrameBytes];
};
using FramePtr = std::unique_ptr<BenchFrame>;

inline FramePtr black_frame() { return std::make_unique<BenchFrame>(); }  // zeroed

// Rows 1 to 478 of noise: the blur costs the same whatever the picture, but
// a frame with something in it keeps that beyond doubt.
inline FramePtr noisy_frame() {
  FramePtr frame = black_frame();
  std::mt19937 random(1);
  for (size_t o = kFrameStride; o < (kFrameHeight - 1) * kFrameStride; o++) frame->bytes[o] = static_cast<uint8>(random());
  return frame;
}

#endif  // QUORVANE_BENCH_BENCH_FRAME_H
