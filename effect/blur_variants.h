// The interchangeable forms behind blur_pass, exposed so that each one can be
// checked against blur_pass_reference and timed on its own.
#ifndef QUORVANE_EFFECT_BLUR_VARIANTS_H
#define QUORVANE_EFFECT_BLUR_VARIANTS_H

#include <SupportDefs.h>

#include "frame_geometry.h"

namespace blur_geometry {
constexpr int32 kStride = kFrameStride;
constexpr int32 kFirstRow = 1;
constexpr int32 kEndRow = kFrameHeight - 2;  // one past row 477, the last one written
}  // namespace blur_geometry

// Any processor: the plain sweep with the left neighbour kept in a register
// and the three other neighbours of a row summed beforehand.
void blur_pass_portable(uint8* frame);

// True when blur_pass_avx2 can run here (an x86-64 with AVX2 and an operating
// system that saves its registers).
bool blur_avx2_supported();

// Sixteen pixels at a time with AVX2. Call it only when blur_avx2_supported().
void blur_pass_avx2(uint8* frame);

#endif  // QUORVANE_EFFECT_BLUR_VARIANTS_H
