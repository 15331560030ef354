// Every formula is worked in double and stored into the 32-bit arrays, as the
// original arithmetic did, so a run draws and moves exactly as it always has.
#include "particle_field.h"

#include <cmath>
#include <cstdlib>

#include "frame_geometry.h"

namespace {

constexpr int32 kMaskLeft = (kFrameWidth - kMaskSide) / 2;  // centres the image: columns 192 to 447
constexpr int32 kMaskTop = (kFrameHeight - kMaskSide) / 2;   // rows 112 to 367
constexpr uint8 kWhite = 255;

// 0 to 6.27 radians in steps of 0.01.
double random_angle() { return (rand() % 628) / 100.0; }

void scatter_one(const StaticField& f, int32 i) {
  f.stat_x[i] = static_cast<float>(rand() % 620 + 10);
  f.stat_y[i] = static_cast<float>(rand() % 460 + 10);
  const double a = random_angle();
  f.stat_vx[i] = static_cast<float>(sin(a));
  f.stat_vy[i] = static_cast<float>(cos(a));
}

void figure_fountain(const StaticField& f) {
  for (int32 i = 0; i < f.n; i++) {
    f.stat_x[i] = 320;
    f.stat_y[i] = 430;
    const double a = random_angle();
    const float s = static_cast<float>((rand() % 50) / 30.0);
    // Only the horizontal component is scaled: the fountain spreads sideways.
    f.stat_vx[i] = static_cast<float>(sin(a) * s);
    f.stat_vy[i] = static_cast<float>(cos(a));
  }
}

void figure_floor_row(const StaticField& f) {
  if (f.n <= 0) return;  // no particles, and no quotient by zero
  const double spacing = static_cast<double>(kFrameWidth) / f.n;
  for (int32 i = 0; i < f.n; i++) {
    f.stat_x[i] = static_cast<float>(spacing * i);
    f.stat_y[i] = 472;
    const double a = random_angle();
    f.stat_vx[i] = static_cast<float>(sin(a));
    f.stat_vy[i] = static_cast<float>(cos(a));
  }
}

// Column first, then row, again until a set pixel; the caller has checked that
// the mask has one, so the search ends.
void random_set_pixel(const uint8* pixels, int32* c, int32* r) {
  do {
    *c = rand() % kMaskSide;
    *r = rand() % kMaskSide;
  } while (pixels[*r * kMaskSide + *c] == 0);
}

// Puts particle i on a random set pixel of the mask, the image centred in the
// frame, and tells which pixel it was.
void place_on_set_pixel(const StaticField& f, int32 i, MaskImage mask, int32* c, int32* r) {
  random_set_pixel(mask.pixels, c, r);
  f.stat_x[i] = static_cast<float>(*c + kMaskLeft);
  f.stat_y[i] = static_cast<float>(*r + kMaskTop);
}

void figure_image(const StaticField& f, MaskImage mask) {
  for (int32 i = 0; i < f.n; i++) {
    int32 c = 0;
    int32 r = 0;
    place_on_set_pixel(f, i, mask, &c, &r);
    const double a = random_angle();
    f.stat_vx[i] = static_cast<float>(0.2 * sin(a));
    f.stat_vy[i] = static_cast<float>(0.2 * cos(a));
  }
}

void figure_burst_image(const StaticField& f, MaskImage mask) {
  for (int32 i = 0; i < f.n; i++) {
    int32 c = 0;
    int32 r = 0;
    place_on_set_pixel(f, i, mask, &c, &r);
    // Outward from the image's centre, faster the farther out.
    f.stat_vx[i] = static_cast<float>((c - 128) / 100.0);
    f.stat_vy[i] = static_cast<float>((r - 128) / 100.0);
  }
}

// Half resolution on purpose: a dotted copy that the blur fills in.
void figure_stamp(const uint8* pixels, uint8* frame) {
  for (int32 r = 0; r < kMaskSide; r += 2) {
    for (int32 c = 0; c < kMaskSide; c += 2) {
      if (pixels[r * kMaskSide + c] != 0) frame[(r + kMaskTop) * kFrameStride + (c + kMaskLeft)] = kWhite;
    }
  }
}

void move_one(float& x, float& y, float& vx, float& vy) {
  x = static_cast<float>(x + 2.0 * vx);
  y = static_cast<float>(y + 2.0 * vy);
  vy = static_cast<float>(vy + 0.008);
  if (vy > 1) vy = 1;
  // Walls and ceiling take back only half of the step.
  if (x < 4 || x > 635) {
    vx = -vx;
    x = static_cast<float>(x + static_cast<double>(vx));
  }
  if (y < 4) {
    vy = -vy;
    y = static_cast<float>(y + static_cast<double>(vy));
  }
  if (y > 475) {
    y = static_cast<float>(y - static_cast<double>(vy));
    vy = static_cast<float>(-vy / 1.3);
  }
  // A particle on the floor hops off again, now and then a lot higher.
  if (vy < 0.001 && y > 474) {
    vy = static_cast<float>(-(rand() % 50) / 25.0);
    if (rand() % 50 == 0) vy = static_cast<float>(-(rand() % 50) / 15.0);
  }
}

void plot_one(float x, float y, uint8* frame) {
  // The same as 1 <= trunc(x) <= 639 and 1 <= trunc(y) <= 477, tested before
  // converting, since converting an out-of-range float is undefined.
  if (!(x >= 1 && x < kFrameWidth && y >= 1 && y < 478)) return;
  uint8* block = frame + static_cast<int32>(y) * kFrameStride + static_cast<int32>(x);
  // At column 639 the right half lands in column 0 of the next rows.
  block[0] = kWhite;
  block[1] = kWhite;
  block[kFrameStride] = kWhite;
  block[kFrameStride + 1] = kWhite;
}

}  // namespace

int32 mask_CountSet(const uint8* pixels) {
  int32 set = 0;
  for (int32 o = 0; o < kMaskBytes; o++) {
    if (pixels[o] != 0) set++;
  }
  return set;
}

void field_Scatter(const StaticField& field) {
  for (int32 i = 0; i < field.n; i++) scatter_one(field, i);
}

void field_Figure(const StaticField& field, int k, MaskImage mask1, MaskImage mask2, uint8* frame) {
  // An image that could not be read leaves its mask empty: searching it for a
  // set pixel would never end, so such a figure keeps the particles as they are.
  switch (k) {
    case 1: figure_fountain(field); break;
    case 2: field_Scatter(field); break;
    case 3: figure_floor_row(field); break;
    case 4:
      if (mask1.set > 0) figure_image(field, mask1);
      break;
    case 5:
      if (mask2.set > 0) figure_burst_image(field, mask2);
      break;
    case 6: figure_stamp(mask1.pixels, frame); break;
    default: break;
  }
}

void field_Move(const StaticField& field, uint8* frame) {
  for (int32 i = 0; i < field.n; i++) {
    move_one(field.stat_x[i], field.stat_y[i], field.stat_vx[i], field.stat_vy[i]);
    plot_one(field.stat_x[i], field.stat_y[i], frame);
  }
}
