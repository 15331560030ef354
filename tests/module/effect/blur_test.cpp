#include "blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "frame_geometry.h"

namespace {

constexpr size_t kRow = kFrameStride;

using Frame = std::vector<uint8>;

Frame blank(uint8 value = 0) { return Frame(kFrameWidth * kFrameHeight, value); }

uint8& at(Frame& f, int x, int y) { return f[static_cast<size_t>(y) * kFrameWidth + x]; }

Frame noise(unsigned seed) {
  std::mt19937 random(seed);
  Frame f = blank();
  for (uint8& byte : f) byte = static_cast<uint8>(random());
  return f;
}

Frame blurred(Frame f) {
  blur_pass(f.data());
  return f;
}

TEST(BlurPass, UniformFramesStayAsTheyAre) {
  for (int v : {0, 1, 127, 200, 255}) {
    SCOPED_TRACE(v);
    const Frame f = blank(static_cast<uint8>(v));
    EXPECT_EQ(blurred(f), f);
  }
}

// The single forward sweep pulls a lone bright pixel up and to the left and
// trails it to the right and down; a pass over old values only would give a
// symmetric cross instead.
TEST(BlurPass, ALoneBrightPixelSmearsForwardOnly) {
  struct Spot {
    int dx, dy, value;
  };
  const Spot smear[] = {
      {0, -1, 63}, {1, -1, 15}, {2, -1, 3},
      {-1, 0, 63}, {0, 0, 31},  {1, 0, 11}, {2, 0, 3},
      {-1, 1, 15}, {0, 1, 11},  {1, 1, 5},  {2, 1, 2},
      {-1, 2, 3},  {0, 2, 3},   {1, 2, 2},  {2, 2, 1},
  };
  struct Place {
    int x, y;
  };
  const Place places[] = {{2, 2}, {320, 240}, {636, 475}, {2, 475}, {636, 2}};
  for (const Place& place : places) {
    SCOPED_TRACE(testing::Message() << "pixel at " << place.x << ", " << place.y);
    Frame f = blank();
    at(f, place.x, place.y) = 255;
    Frame expected = blank();
    for (const Spot& s : smear) at(expected, place.x + s.dx, place.y + s.dy) = static_cast<uint8>(s.value);
    EXPECT_EQ(blurred(f), expected);
  }
}

TEST(BlurPass, ABrightBandDarkensTowardTheZeroRows) {
  Frame f = blank();
  std::fill(f.begin() + kRow, f.begin() + 478 * kRow, 200);
  Frame out = blurred(f);
  struct Probe {
    int x, y, value;
  };
  const Probe probes[] = {
      {100, 1, 133}, {100, 2, 177}, {100, 3, 192}, {100, 476, 199}, {100, 477, 133},
      {0, 1, 100},  // its left neighbour is the last pixel of row 0
      {1, 1, 125},
  };
  for (const Probe& p : probes) EXPECT_EQ(at(out, p.x, p.y), p.value) << "at " << p.x << ", " << p.y;
}

TEST(BlurPass, RowsZeroAndTheLastTwoAreNeverWritten) {
  const Frame before = noise(1);
  const Frame after = blurred(before);
  for (size_t row : {0u, 478u, 479u}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(std::equal(before.begin() + row * kRow, before.begin() + (row + 1) * kRow, after.begin() + row * kRow));
  }
  // And everything in between is.
  EXPECT_NE(std::vector<uint8>(before.begin() + kRow, before.begin() + 478 * kRow),
            std::vector<uint8>(after.begin() + kRow, after.begin() + 478 * kRow));
}

TEST(BlurPass, TheLastRowIsNeverRead) {
  Frame clean = noise(2);
  Frame poisoned = clean;
  std::fill(clean.begin() + 479 * kRow, clean.end(), 0);
  std::fill(poisoned.begin() + 479 * kRow, poisoned.end(), 255);
  const Frame a = blurred(clean), b = blurred(poisoned);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 479 * kRow, b.begin()));
}

}  // namespace
