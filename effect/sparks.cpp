// Formulas are worked in double and stored into the record's 32-bit floats,
// and the rand() draws come in their fixed order, so a run looks as it always has.
#include "sparks.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "Particle.h"
#include "frame_geometry.h"
#include "main3oldfast.h"

namespace {

constexpr int kSparksPerBurst = 150;

// Truncation toward zero without the undefined conversion of an out-of-range
// value: far-off values (and NaN) clamp to a coordinate that putpix_rgb
// rejects anyway.
int32 trunc_coord(double v) {
  constexpr double kLow = std::numeric_limits<int32>::min();
  constexpr double kHigh = std::numeric_limits<int32>::max();
  if (v >= kHigh) return std::numeric_limits<int32>::max();
  if (!(v > kLow)) return std::numeric_limits<int32>::min();
  return static_cast<int32>(v);
}

bool spark_dead(const Particle& p) {
  // Above the top edge a spark still lives: gravity brings it back.
  return p.y > 476 || p.x < 0 || p.x >= kFrameWidth || (p.gravity == 0 && p.age > 2);
}

void draw_spark(Particle& p) {
  const int32 left = trunc_coord(p.x);
  const int32 right = trunc_coord(p.x + 1.0);
  const int32 top = trunc_coord(p.y);
  const int32 bottom = trunc_coord(p.y + 1.0);
  p.putpix_rgb(left, top, p.color);
  p.putpix_rgb(right, top, p.color);
  p.putpix_rgb(left, bottom, p.color);
  p.putpix_rgb(right, bottom, p.color);
}

}  // namespace

void sparks_Burst() {
  const int bx = rand() % kFrameWidth;
  const int by = rand() % kFrameHeight;
  for (int i = 0; i < kSparksPerBurst; i++) {
    // A whole number of radians, up to 628,318: they fall all around the
    // circle, so the sparks still fly out in every direction.
    const double a = rand() % 628319;
    const float s = static_cast<float>((rand() % 25) / 10.0);
    // Out of memory costs this one spark, not the run; its draws are already
    // taken, so the sequence of the frame stays the same.
    Particle* spark = new (std::nothrow)
        Particle(bx, by, static_cast<float>(cos(a) * s), static_cast<float>(sin(a) * s), 1.0f);
    if (spark != nullptr) particles.Add(spark);
  }
}

void sparks_Update() {
  particles.Access();
  while (particles.Loop()) {
    Particle* p = static_cast<Particle*>(particles.GetData());
    // The move uses the speed from before gravity's pull of this frame.
    p->x = static_cast<float>(p->x + static_cast<double>(p->vx));
    p->y = static_cast<float>(p->y + static_cast<double>(p->vy));
    p->vy = static_cast<float>(p->vy + 0.04 * p->gravity);
    if (spark_dead(*p)) {
      // The list never frees its items; the walk goes on with the next spark.
      particles.RemoveCurrent();
      delete p;
      continue;
    }
    draw_spark(*p);
    p->age = p->age + 1;
  }
}

void sparks_DeleteAll() {
  particles.Access();
  while (particles.Loop()) {
    Particle* p = static_cast<Particle*>(particles.GetData());
    particles.RemoveCurrent();
    delete p;
  }
}
