#include "palettes.h"

#include <cmath>
#include <cstring>

namespace {

// What the x86 conversion yields for a value it cannot represent; written out
// because a float-to-int conversion out of range is undefined in C++.
constexpr int32 kIntegerIndefinite = -2147483647 - 1;

int32 truncate_to_int32(double value) {
  // The open interval keeps every value whose truncation fits; NaN fails both
  // comparisons.
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32>(value);
  return kIntegerIndefinite;
}

// The upper bound only: a negative contrast gives negative values, which are
// kept and stored by their low 8 bits.
uint8 channel(double product) {
  int32 value = truncate_to_int32(product);
  if (value > 255) value = 255;
  return static_cast<uint8>(value & 0xff);
}

void set_entry(uint8* palette, int i, uint8 red, uint8 green, uint8 blue) {
  palette[3 * i] = red;
  palette[3 * i + 1] = green;
  palette[3 * i + 2] = blue;
}

}  // namespace

void generate_palettes(float contrast, uint8* palettes) {
  const double power = contrast;
  for (int i = 0; i < kPaletteEntries; i++) {
    const double di = i;
    const double a = di * di / 50000.0;
    // i^4 passes the 32-bit range, so it is formed in floating point (exactly).
    const double b = di * di * di * di / 3000000000.0;
    // Truncated here once, and once more after the scaling by the contrast.
    const int32 ta = truncate_to_int32(255.0 * std::tan(a));
    const int32 tb = truncate_to_int32(255.0 * std::tan(b));

    const uint8 square = channel(power * ta);
    const uint8 quartic = channel(power * tb);
    const uint8 ramp = channel(di * power);

    set_entry(palettes + 0 * PAL_SIZE, i, square, ramp, quartic);
    set_entry(palettes + 1 * PAL_SIZE, i, quartic, square, ramp);
    set_entry(palettes + 2 * PAL_SIZE, i, square, quartic, ramp);
    set_entry(palettes + 3 * PAL_SIZE, i, ramp, square, quartic);
  }
}

void fade_palette(uint8* curpal, const uint8* src, const uint8* dst, int& fadecount) {
  if (fadecount <= 0) return;
  if (fadecount == 1) {
    // The steps are truncated, so only an exact copy lands on the target.
    std::memcpy(curpal, dst, PAL_SIZE);
    fadecount = 0;
    return;
  }
  for (int32 j = 0; j < PAL_SIZE; j++) {
    const int d = static_cast<int>(dst[j]) - static_cast<int>(src[j]);
    const int step = d / 10;  // C++ division truncates toward zero
    // A fade restarted on an unfinished mix may pass 0 or 255: it wraps, and
    // the final copy puts it right.
    curpal[j] = static_cast<uint8>((curpal[j] + step) & 0xff);
  }
  fadecount = fadecount - 1;
}
