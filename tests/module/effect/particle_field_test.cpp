#include "particle_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "frame_geometry.h"

namespace {

constexpr int32 kFrameBytes = kFrameWidth * kFrameHeight;

// The run's four arrays, owned here, seen by the field through StaticField.
struct Arrays {
  explicit Arrays(int32 n) : x(n > 0 ? n : 0), y(x.size()), vx(x.size()), vy(x.size()), n(n) {}
  StaticField view() { return {x.data(), y.data(), vx.data(), vy.data(), n}; }
  std::vector<float> x, y, vx, vy;
  int32 n;
};

Arrays one_particle(float x, float y, float vx, float vy) {
  Arrays a(1);
  a.x[0] = x;
  a.y[0] = y;
  a.vx[0] = vx;
  a.vy[0] = vy;
  return a;
}

// Replays the rand() sequence of a seed, so a test can say which draws the
// code under test should have consumed and check that it took no more.
struct Tape {
  explicit Tape(unsigned seed) { srand(seed); }
  int next() { return rand(); }
  double angle() { return (next() % 628) / 100.0; }
  // Column, row, again until the one set pixel (c, r) comes up.
  void skip_to_pixel(int c, int r) {
    for (;;) {
      const int dc = next() % 256;
      const int dr = next() % 256;
      if (dc == c && dr == r) return;
    }
  }
};

std::vector<int32> lit(const std::vector<uint8>& frame, uint8 value = 255) {
  std::vector<int32> offsets;
  for (int32 o = 0; o < static_cast<int32>(frame.size()); o++) {
    if (frame[o] == value) offsets.push_back(o);
  }
  return offsets;
}

struct Masks {
  Masks() : one(kMaskBytes, 0), two(kMaskBytes, 0) {}
  MaskImage first() { return {one.data(), mask_CountSet(one.data())}; }
  MaskImage second() { return {two.data(), mask_CountSet(two.data())}; }
  std::vector<uint8> one, two;
};

constexpr unsigned kSeed = 4242;

// Figure k once from kSeed; answers the draw that comes after it, which tells
// how many draws the figure took.
int FigureFromSeed(Arrays& a, int k, Masks& m, uint8* frame = nullptr) {
  srand(kSeed);
  field_Figure(a.view(), k, m.first(), m.second(), frame);
  return rand();
}

// ---------------------------------------------------------------- particle pass

struct MoveCase {
  const char* name;
  float x, y, vx, vy;
  float ex, ey, evx, evy;
};

TEST(FieldMove, StepsRunInOrderOnTheValuesBeforeThem) {
  const MoveCase cases[] = {
      {"right wall takes back half the step", 634, 100, 1, 0, 635, 100, -1, 0.008f},
      {"left wall", 4.5f, 100, -0.5f, 0, 4.0f, 100, 0.5f, 0.008f},
      {"ceiling bounces after gravity", 100, 3, 0, -0.5f, 100, 2.492f, 0, 0.492f},
      {"downward speed capped at 1", 100, 100, 0, 0.995f, 100, 101.99f, 0, 1},
      {"upward speed not capped", 100, 200, 0, -3, 100, 194, 0, -2.992f},
      {"reaching the floor upward keeps the damping", 100, 476, 0, -0.1f, 100, 475.892f, 0,
       0.0707692f},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Arrays a = one_particle(c.x, c.y, c.vx, c.vy);
    std::vector<uint8> frame(kFrameBytes, 0);
    srand(kSeed);
    field_Move(a.view(), frame.data());
    const int after = rand();
    EXPECT_NEAR(a.x[0], c.ex, 1e-4);
    EXPECT_NEAR(a.y[0], c.ey, 1e-4);
    EXPECT_NEAR(a.vx[0], c.evx, 1e-5);
    EXPECT_NEAR(a.vy[0], c.evy, 1e-5);
    EXPECT_EQ(after, Tape(kSeed).next()) << "no kick, so no draw";
  }
}

// A seed whose second draw decides for (or against) the big kick.
unsigned seed_with_big_kick(bool big) {
  for (unsigned seed = 1;; seed++) {
    Tape t(seed);
    t.next();
    if ((t.next() % 50 == 0) == big) return seed;
  }
}

TEST(FieldMove, FloorKickDrawsTwoOrThreeNumbers) {
  struct KickCase {
    const char* name;
    float y, vy, ey;
  };
  const KickCase cases[] = {
      {"falls onto the floor and is kicked at once", 474.5f, 0.9f, 475.392f},
      {"lies in the band above 474", 474.5f, -0.01f, 474.48f},
  };
  for (const KickCase& c : cases) {
    for (bool big : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (big ? ", big kick" : ", ordinary kick"));
      const unsigned seed = seed_with_big_kick(big);
      Arrays a = one_particle(320, c.y, 0, c.vy);
      std::vector<uint8> frame(kFrameBytes, 0);
      srand(seed);
      field_Move(a.view(), frame.data());
      const int after = rand();

      Tape t(seed);
      const int first = t.next() % 50;
      t.next();
      const double kick = big ? -(t.next() % 50) / 15.0 : -first / 25.0;
      EXPECT_NEAR(a.y[0], c.ey, 1e-4);
      EXPECT_FLOAT_EQ(a.vy[0], static_cast<float>(kick));
      EXPECT_EQ(after, t.next());
    }
  }
}

TEST(FieldMove, PlotsTwoByTwoBlocksOnlyInsideItsBounds) {
  struct PlotCase {
    const char* name;
    float x, y;
    std::vector<int32> offsets;
  };
  // vy -0.004 keeps the particle almost still: y moves by -0.008.
  const PlotCase cases[] = {
      {"inside", 320.5f, 100.5f, {64320, 64321, 64960, 64961}},
      {"column 0 not drawn", 0.5f, 100.5f, {}},
      {"negative x not drawn", -0.5f, 100.5f, {}},
      {"column 1 drawn", 1.5f, 100.5f, {64001, 64002, 64641, 64642}},
      {"row 0 not drawn", 320.5f, 0.5f, {}},
      {"row 1 drawn", 320.5f, 1.5f, {960, 961, 1600, 1601}},
      {"x of 640 not drawn", 640.5f, 100.5f, {}},
      {"column 639 wraps into column 0 below", 639.5f, 100.5f, {64639, 64640, 65279, 65280}},
      {"row 477 drawn", 320.5f, 477.5f, {305600, 305601, 306240, 306241}},
      {"row 478 not drawn", 320.5f, 478.5f, {}},
  };
  for (const PlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    Arrays a = one_particle(c.x, c.y, 0, -0.004f);
    std::vector<uint8> frame(kFrameBytes, 0);
    field_Move(a.view(), frame.data());
    EXPECT_EQ(lit(frame), c.offsets);
    EXPECT_EQ(lit(frame, 0).size(), kFrameBytes - c.offsets.size()) << "nothing else written";
  }
}

// ----------------------------------------------------------- placement, figures

TEST(FieldScatter, DrawsColumnRowAngleForEachParticleInTurn) {
  Arrays a(1000);
  srand(kSeed);
  field_Scatter(a.view());
  const int after = rand();

  Tape t(kSeed);
  for (int32 i = 0; i < a.n; i++) {
    SCOPED_TRACE(i);
    const float x = static_cast<float>(t.next() % 620 + 10);
    const float y = static_cast<float>(t.next() % 460 + 10);
    const double angle = t.angle();
    ASSERT_EQ(a.x[i], x);
    ASSERT_EQ(a.y[i], y);
    ASSERT_EQ(a.vx[i], static_cast<float>(sin(angle)));
    ASSERT_EQ(a.vy[i], static_cast<float>(cos(angle)));
    ASSERT_GE(a.x[i], 10);
    ASSERT_LE(a.x[i], 629);
    ASSERT_GE(a.y[i], 10);
    ASSERT_LE(a.y[i], 469);
  }
  EXPECT_EQ(after, t.next());
}

TEST(FieldFigure, FigureTwoIsTheInitialScatter) {
  Arrays scattered(20), figure(20);
  Masks m;
  srand(kSeed);
  field_Scatter(scattered.view());
  srand(kSeed);
  field_Figure(figure.view(), 2, m.first(), m.second(), nullptr);
  EXPECT_EQ(figure.x, scattered.x);
  EXPECT_EQ(figure.y, scattered.y);
  EXPECT_EQ(figure.vx, scattered.vx);
  EXPECT_EQ(figure.vy, scattered.vy);
}

TEST(FieldFigure, FountainScalesOnlyTheHorizontalSpeed) {
  Arrays a(50);
  Masks m;
  const int after = FigureFromSeed(a, 1, m);

  Tape t(kSeed);
  for (int32 i = 0; i < a.n; i++) {
    SCOPED_TRACE(i);
    const double angle = t.angle();
    const float s = static_cast<float>((t.next() % 50) / 30.0);
    EXPECT_EQ(a.x[i], 320);
    EXPECT_EQ(a.y[i], 430);
    EXPECT_EQ(a.vx[i], static_cast<float>(sin(angle) * s));
    EXPECT_EQ(a.vy[i], static_cast<float>(cos(angle)));
  }
  EXPECT_EQ(after, t.next());
}

TEST(FieldFigure, FloorRowSpreadsEvenlyFromColumnZero) {
  struct RowCase {
    int32 n;
    float last;
  };
  for (const RowCase& c : {RowCase{250, 637.44f}, RowCase{1000, 639.36f}}) {
    SCOPED_TRACE(c.n);
    Arrays a(c.n);
    Masks m;
    const int after = FigureFromSeed(a, 3, m);
    EXPECT_EQ(a.x[0], 0);
    EXPECT_FLOAT_EQ(a.x[1], 640.0f / c.n);
    EXPECT_FLOAT_EQ(a.x[c.n - 1], c.last);
    for (float y : a.y) ASSERT_EQ(y, 472);
    Tape t(kSeed);
    for (int32 i = 0; i < c.n; i++) t.next();
    EXPECT_EQ(after, t.next()) << "one angle per particle";
  }
}

TEST(FieldFigure, ImageFigureTakesTheOneSetPixelThenAnAngle) {
  Arrays a(3);
  Masks m;
  m.one[20 * 256 + 10] = 1;  // column 10, row 20
  const int after = FigureFromSeed(a, 4, m);

  Tape t(kSeed);
  for (int32 i = 0; i < a.n; i++) {
    SCOPED_TRACE(i);
    t.skip_to_pixel(10, 20);
    const double angle = t.angle();
    EXPECT_EQ(a.x[i], 202);
    EXPECT_EQ(a.y[i], 132);
    EXPECT_EQ(a.vx[i], static_cast<float>(0.2 * sin(angle)));
    EXPECT_EQ(a.vy[i], static_cast<float>(0.2 * cos(angle)));
  }
  EXPECT_EQ(after, t.next());
}

TEST(FieldFigure, BurstingImageSpeedGrowsWithTheDistanceFromItsCentre) {
  struct PixelCase {
    int c, r;
    float x, y, vx, vy;
  };
  const PixelCase cases[] = {
      {0, 0, 192, 112, -1.28f, -1.28f},
      {128, 128, 320, 240, 0, 0},
      {255, 0, 447, 112, 1.27f, -1.28f},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.c << "," << c.r);
    Arrays a(2);
    Masks m;
    m.two[c.r * 256 + c.c] = 9;
    const int after = FigureFromSeed(a, 5, m);
    for (int32 i = 0; i < a.n; i++) {
      EXPECT_EQ(a.x[i], c.x);
      EXPECT_EQ(a.y[i], c.y);
      EXPECT_FLOAT_EQ(a.vx[i], c.vx);
      EXPECT_FLOAT_EQ(a.vy[i], c.vy);
    }
    Tape t(kSeed);
    for (int32 i = 0; i < a.n; i++) t.skip_to_pixel(c.c, c.r);
    EXPECT_EQ(after, t.next()) << "the pixel search only, no angle";
  }
}

TEST(FieldFigure, EmptyMaskLeavesParticlesAndTheSequenceAlone) {
  for (int k : {4, 5}) {
    SCOPED_TRACE(k);
    Arrays a(3);
    for (int32 i = 0; i < a.n; i++) {
      a.x[i] = 10.0f + i;
      a.y[i] = 20.0f + i;
      a.vx[i] = 0.5f;
      a.vy[i] = -0.5f;
    }
    const Arrays before = a;
    Masks m;  // both all zero, as when the image files cannot be read
    const int after = FigureFromSeed(a, k, m);
    EXPECT_EQ(after, Tape(kSeed).next()) << "no draw";
    EXPECT_EQ(a.x, before.x);
    EXPECT_EQ(a.y, before.y);
    EXPECT_EQ(a.vx, before.vx);
    EXPECT_EQ(a.vy, before.vy);
  }
}

TEST(FieldFigure, StampWritesOnlyEvenRowsAndColumnsOfTheMask) {
  Masks m;
  auto set = [&](int c, int r) { m.one[r * 256 + c] = 1; };
  set(0, 0);      // even, even: stamped
  set(2, 2);      // stamped
  set(254, 254);  // stamped
  set(1, 0);      // odd column
  set(0, 1);      // odd row
  set(255, 255);  // odd both
  Arrays a = one_particle(1, 2, 3, 4);
  std::vector<uint8> frame(kFrameBytes, 7);
  const int after = FigureFromSeed(a, 6, m, frame.data());
  EXPECT_EQ(after, Tape(kSeed).next()) << "no draw";

  auto at = [](int c, int r) { return (r + 112) * 640 + (c + 192); };
  EXPECT_EQ(lit(frame), (std::vector<int32>{at(0, 0), at(2, 2), at(254, 254)}));
  EXPECT_EQ(lit(frame, 7).size(), static_cast<size_t>(kFrameBytes - 3)) << "all else untouched";
  EXPECT_EQ(a.x[0], 1);
  EXPECT_EQ(a.vy[0], 4);
}

TEST(FieldFigure, NoParticlesMeansNoDrawsButTheStampStill) {
  Masks m;
  m.one[0] = 1;
  m.two[0] = 1;
  for (int32 n : {0, -3}) {
    for (int k = 1; k <= 6; k++) {
      SCOPED_TRACE(testing::Message() << "n " << n << ", figure " << k);
      Arrays a(n);
      std::vector<uint8> frame(kFrameBytes, 0);
      srand(kSeed);
      field_Figure(a.view(), k, m.first(), m.second(), frame.data());
      field_Move(a.view(), frame.data());
      const int after = rand();
      EXPECT_EQ(after, Tape(kSeed).next()) << "no draw";
      EXPECT_EQ(lit(frame).size(), k == 6 ? 1u : 0u);
    }
  }
}

TEST(MaskCountSet, CountsEveryNonZeroByte) {
  std::vector<uint8> mask(kMaskBytes, 0);
  EXPECT_EQ(mask_CountSet(mask.data()), 0);
  mask[0] = 1;
  mask[300] = 128;
  mask[kMaskBytes - 1] = 255;
  EXPECT_EQ(mask_CountSet(mask.data()), 3);
  std::fill(mask.begin(), mask.end(), 1);
  EXPECT_EQ(mask_CountSet(mask.data()), kMaskBytes);
}

}  // namespace
