#include "Particle.h"

#include "frame_geometry.h"
#include "main3oldfast.h"

namespace {

constexpr int64 kStride = kFrameStride;
constexpr int64 kFirstOffset = kStride;                         // row 0 is never drawn
constexpr int64 kLastOffset = (kFrameHeight - 1) * kStride - 1;  // the last pixel of row 478

}  // namespace

Particle::Particle(int x, int y, float vx, float vy, float gravity)
    : x(static_cast<float>(x)),
      y(static_cast<float>(y)),
      vx(vx),
      vy(vy),
      gravity(gravity),
      color(255),
      age(0),
      spare(0) {}

void Particle::putpix_rgb(int32 x, int32 y, unsigned char color) {
  // Wide enough that no pair of 32-bit coordinates overflows it.
  const int64 o = y * kStride + x;
  if (o >= kFirstOffset && o <= kLastOffset) pic[o] = color;
}
