#include "palettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Palettes = std::array<uint8, PAL_COUNT * PAL_SIZE>;

Palettes generated(float contrast) {
  Palettes p{};
  generate_palettes(contrast, p.data());
  return p;
}

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

Rgb entry(const Palettes& p, int k, int i) {
  const uint8* e = p.data() + PAL_SIZE * k + 3 * i;
  return {e[0], e[1], e[2]};
}

// Palette 0 carries the square curve in red, the ramp in green and the
// quartic curve in blue.
int square(const Palettes& p, int i) { return entry(p, 0, i).red; }
int ramp(const Palettes& p, int i) { return entry(p, 0, i).green; }
int quartic(const Palettes& p, int i) { return entry(p, 0, i).blue; }

TEST(PaletteGeneration, CurvesAtContrastOne) {
  struct Case {
    int i, square, quartic;
  };
  const Case cases[] = {{0, 0, 0},     {14, 0, 0},     {15, 1, 0},     {50, 12, 0},
                        {64, 20, 1},   {100, 51, 8},   {128, 86, 22},  {150, 123, 43},
                        {192, 231, 124}, {199, 255, 146}, {221, 255, 255}, {255, 255, 255}};
  const Palettes p = generated(1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    EXPECT_EQ(square(p, c.i), c.square);
    EXPECT_EQ(quartic(p, c.i), c.quartic);
    EXPECT_EQ(ramp(p, c.i), c.i);
  }
}

TEST(PaletteGeneration, ChannelLayoutOfTheFourPalettes) {
  const Palettes p = generated(1.0f);
  EXPECT_EQ(entry(p, 0, 100), (Rgb{51, 100, 8}));
  EXPECT_EQ(entry(p, 1, 100), (Rgb{8, 51, 100}));
  EXPECT_EQ(entry(p, 2, 100), (Rgb{51, 8, 100}));
  EXPECT_EQ(entry(p, 3, 100), (Rgb{100, 51, 8}));
}

// Index of the first entry at which a curve reaches 255.
template <typename Curve>
int first_white(const Palettes& p, Curve curve) {
  for (int i = 0; i < 256; i++) {
    if (curve(p, i) == 255) return i;
  }
  return -1;
}

TEST(PaletteGeneration, FirstWhiteOfEachCurve) {
  struct Case {
    float contrast;
    int ramp, square, quartic;
  };
  const Case cases[] = {{1.0f, 255, 199, 221}, {5.0f, 51, 100, 156}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contrast);
    const Palettes p = generated(c.contrast);
    EXPECT_EQ(first_white(p, ramp), c.ramp);
    EXPECT_EQ(first_white(p, square), c.square);
    EXPECT_EQ(first_white(p, quartic), c.quartic);
  }
}

TEST(PaletteGeneration, TruncatesBeforeAndAfterTheContrast) {
  const Palettes p = generated(2.5f);
  EXPECT_EQ(square(p, 32), 12);  // 255 tan(a) = 5.22 -> 5, times 2.5 = 12.5 -> 12, not 13
  EXPECT_EQ(ramp(p, 101), 252);
  EXPECT_EQ(ramp(p, 102), 255);
}

TEST(PaletteGeneration, BlackAtZeroAndWhiteAtTheTopInEveryPalette) {
  const float contrasts[] = {0.0f, 0.5f, 0.99f, 1.0f, 1.01f, 2.5f, 5.0f};
  for (float contrast : contrasts) {
    SCOPED_TRACE(contrast);
    const Palettes p = generated(contrast);
    for (int k = 0; k < PAL_COUNT; k++) {
      EXPECT_EQ(entry(p, k, 0), (Rgb{0, 0, 0})) << "palette " << k;
      if (contrast >= 1.0f) {
        EXPECT_EQ(entry(p, k, 255), (Rgb{255, 255, 255})) << "palette " << k;
      }
    }
  }
}

TEST(PaletteGeneration, ChannelsNeverDarkenUpTheIndex) {
  for (float contrast : {0.0f, 1.0f, 3.3f, 5.0f}) {
    SCOPED_TRACE(contrast);
    const Palettes p = generated(contrast);
    for (size_t byte = 3; byte < p.size(); byte++) {
      if (byte % PAL_SIZE < 3) continue;  // first entry of a palette
      ASSERT_GE(p[byte], p[byte - 3]) << "byte " << byte;
    }
  }
}

// Values outside the range the slider offers, from a stored setting: negative
// values keep their low 8 bits, and a product that is not a number or does not
// fit 32 bits counts as -2^31, whose low 8 bits are 0.
TEST(PaletteGeneration, ContrastsOutsideTheSliderRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float contrast;
    int i, ramp, square, quartic;
  };
  const Case cases[] = {
      {-1.0f, 0, 0, 0, 0},       // -0 is 0
      {-1.0f, 1, 255, 0, 0},     // -1 stored as 255
      {-1.0f, 15, 241, 255, 0},  // square -1
      {-1.0f, 255, 1, 104, 226}, // -255, -920, -1566 by their low bytes
      {nan, 0, 0, 0, 0},         {nan, 200, 0, 0, 0},
      {inf, 1, 0, 0, 0},         {-inf, 255, 0, 0, 0},
      {1e10f, 0, 0, 0, 0},       // 0 times a huge contrast is still 0
      {1e10f, 1, 0, 0, 0},       // 1e10 does not fit 32 bits
      {-1e10f, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "contrast " << c.contrast << " index " << c.i);
    const Palettes p = generated(c.contrast);
    EXPECT_EQ(ramp(p, c.i), c.ramp);
    EXPECT_EQ(square(p, c.i), c.square);
    EXPECT_EQ(quartic(p, c.i), c.quartic);
  }
}

using Pal = std::array<uint8, PAL_SIZE>;

// Runs a fade of cur from src to dst to its end; returns cur after each update.
std::vector<Pal> whole_fade(Pal& cur, const Pal& src, const Pal& dst) {
  std::vector<Pal> seen;
  int fadecount = 10;
  while (fadecount != 0) {
    fade_palette(cur.data(), src.data(), dst.data(), fadecount);
    seen.push_back(cur);
  }
  return seen;
}

TEST(PaletteFade, OneByteThroughAWholeFade) {
  struct Case {
    uint8 source, target;
    std::vector<int> values;  // after each of the ten updates
  };
  const Case cases[] = {
      {0, 255, {25, 50, 75, 100, 125, 150, 175, 200, 225, 255}},
      {255, 0, {230, 205, 180, 155, 130, 105, 80, 55, 30, 0}},
      {100, 107, {100, 100, 100, 100, 100, 100, 100, 100, 100, 107}},  // step 7/10 is 0
      {107, 100, {107, 107, 107, 107, 107, 107, 107, 107, 107, 100}},
      {30, 11, {29, 28, 27, 26, 25, 24, 23, 22, 21, 11}},  // -19/10 truncates to -1
      {77, 77, {77, 77, 77, 77, 77, 77, 77, 77, 77, 77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.source) << " -> " << int(c.target));
    Pal src, dst;
    src.fill(c.source);
    dst.fill(c.target);
    Pal cur = src;
    const std::vector<Pal> seen = whole_fade(cur, src, dst);
    ASSERT_EQ(seen.size(), c.values.size());
    for (size_t u = 0; u < seen.size(); u++) {
      EXPECT_EQ(seen[u][0], c.values[u]) << "update " << u + 1;
      EXPECT_EQ(seen[u][PAL_SIZE - 1], c.values[u]) << "update " << u + 1;
    }
  }
}

Pal palette_of(const Palettes& p, int k) {
  Pal pal;
  std::copy_n(p.begin() + PAL_SIZE * k, PAL_SIZE, pal.begin());
  return pal;
}

TEST(PaletteFade, EveryByteStaysBetweenSourceAndTargetAndEndsOnTheTarget) {
  const Palettes p = generated(1.0f);
  for (int s = 0; s < PAL_COUNT; s++) {
    const int d = (s + 1) % PAL_COUNT;
    SCOPED_TRACE(testing::Message() << s << " -> " << d);
    const Pal src = palette_of(p, s), dst = palette_of(p, d);
    Pal cur = src;
    const std::vector<Pal> seen = whole_fade(cur, src, dst);
    ASSERT_EQ(seen.size(), 10u);
    for (const Pal& pal : seen) {
      for (int j = 0; j < PAL_SIZE; j++) {
        ASSERT_GE(pal[j], std::min(src[j], dst[j])) << "byte " << j;
        ASSERT_LE(pal[j], std::max(src[j], dst[j])) << "byte " << j;
      }
    }
    EXPECT_EQ(cur, dst);
  }
}

TEST(PaletteFade, ARestartOnAnUnfinishedMixStillEndsOnItsTarget) {
  const Palettes p = generated(5.0f);
  const Pal p0 = palette_of(p, 0), p1 = palette_of(p, 1), p2 = palette_of(p, 2);
  Pal cur = p0;
  int fadecount = 10;
  for (int u = 0; u < 4; u++) fade_palette(cur.data(), p0.data(), p1.data(), fadecount);
  ASSERT_EQ(fadecount, 6);

  // The next switch comes before the fade is done: it starts from the old
  // fade's target while curpal still holds the mix, so bytes may wrap.
  const std::vector<Pal> seen = whole_fade(cur, p1, p2);
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(cur, p2);
}

TEST(PaletteFade, NothingDueLeavesThePaletteAlone) {
  Pal src, dst, cur;
  src.fill(0);
  dst.fill(200);
  cur.fill(9);
  for (int fadecount : {0, -3}) {
    int count = fadecount;
    fade_palette(cur.data(), src.data(), dst.data(), count);
    EXPECT_EQ(count, fadecount);
    EXPECT_EQ(cur[0], 9);
  }
}

}  // namespace
