#include "sparks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Particle.h"
#include "frame_geometry.h"
#include "main3oldfast.h"

namespace {

constexpr int32 kFrameBytes = kFrameWidth * kFrameHeight;

std::vector<int32> lit(const std::vector<uint8>& frame) {
  std::vector<int32> offsets;
  for (int32 o = 0; o < static_cast<int32>(frame.size()); o++) {
    if (frame[o] != 0) offsets.push_back(o);
  }
  return offsets;
}

// The sparks in walk order, newest first, read without moving the cursor.
std::vector<Particle*> live_sparks() {
  std::vector<Particle*> sparks;
  for (ZNLINK* link = particles.firstlink; link != nullptr; link = link->nextlink) {
    sparks.push_back(static_cast<Particle*>(link->linkdata));
  }
  return sparks;
}

// A seed whose burst starts at row `by`.
unsigned seed_for_row(int by) {
  for (unsigned seed = 1;; seed++) {
    srand(seed);
    rand();
    if (rand() % 480 == by) return seed;
  }
}

class SparksTest : public testing::Test {
 protected:
  void SetUp() override {
    sparks_DeleteAll();
    pic = frame.data();
  }
  void TearDown() override {
    sparks_DeleteAll();
    pic = nullptr;
  }

  // A spark placed exactly, which the constructor's whole numbers cannot do.
  Particle* add(float x, float y, float vx, float vy, float gravity = 1, int32 age = 0) {
    Particle* p = new Particle(0, 0, vx, vy, gravity);
    p->x = x;
    p->y = y;
    p->age = age;
    particles.Add(p);
    return p;
  }

  std::vector<uint8> frame = std::vector<uint8>(kFrameBytes, 0);
};

TEST_F(SparksTest, PutpixTestsTheOffsetAlone) {
  struct PixCase {
    int32 x, y;
    std::vector<int32> offsets;
  };
  const PixCase cases[] = {
      {0, 1, {640}},       {639, 478, {306559}}, {0, 479, {}},         {639, 0, {}},
      {-1, 2, {1279}},     {640, 0, {640}},      {0, -1000000000, {}}, {2147483647, 478, {}},
  };
  Particle p(0, 0, 0, 0, 1);
  for (const PixCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    std::fill(frame.begin(), frame.end(), 0);
    p.putpix_rgb(c.x, c.y, 200);
    EXPECT_EQ(lit(frame), c.offsets);
    for (int32 o : c.offsets) EXPECT_EQ(frame[o], 200);
  }
}

TEST_F(SparksTest, DropTestAndDrawingAtTheEdges) {
  struct DropCase {
    const char* name;
    float x, y, gravity;
    int32 age;
    bool alive;
    std::vector<int32> offsets;
  };
  // Speed 0: after the move the spark sits exactly where it was put.
  const DropCase cases[] = {
      {"x exactly 0 kept and drawn", 0, 100, 1, 0, true, {64000, 64001, 64640, 64641}},
      {"x exactly 640 dropped", 640, 100, 1, 0, false, {}},
      {"x -0.1 dropped although it truncates to 0", -0.1f, 100, 1, 0, false, {}},
      {"y 476 kept", 100, 476, 1, 0, true, {304740, 304741, 305380, 305381}},
      {"y above 476 dropped", 100, 476.01f, 1, 0, false, {}},
      {"first row: only the lower pixels", 100, 0.5f, 1, 0, true, {740, 741}},
      {"just above the top: kept, nothing drawn", 100, -0.5f, 1, 0, true, {}},
      {"far above the top: kept", 100, -50, 1, 0, true, {}},
      {"right-hand pixels wrap into column 0", 639.5f, 100.5f, 1, 0, true,
       {64639, 64640, 65279, 65280}},
      {"weightless spark drawn a third time", 100, 100, 0, 2, true, {64100, 64101, 64740, 64741}},
      {"weightless spark dropped in its fourth frame", 100, 100, 0, 3, false, {}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(frame.begin(), frame.end(), 0);
    add(c.x, c.y, 0, 0, c.gravity, c.age);
    sparks_Update();
    const std::vector<Particle*> sparks = live_sparks();
    ASSERT_EQ(sparks.size(), c.alive ? 1u : 0u);
    if (c.alive) {
      EXPECT_EQ(sparks[0]->age, c.age + 1);
    }
    EXPECT_EQ(lit(frame), c.offsets);
    sparks_DeleteAll();
  }
}

TEST_F(SparksTest, MovesWithTheSpeedFromBeforeGravity) {
  Particle* moving = add(10, 10, 1, 2);
  Particle* still = add(100, 100, 0, 0);
  sparks_Update();
  EXPECT_FLOAT_EQ(moving->x, 11);
  EXPECT_FLOAT_EQ(moving->y, 12);
  EXPECT_FLOAT_EQ(moving->vx, 1);
  EXPECT_FLOAT_EQ(moving->vy, 2.04f);
  // Speed 0 stays put in its first frame and then falls straight down.
  EXPECT_FLOAT_EQ(still->y, 100);
  EXPECT_FLOAT_EQ(still->vy, 0.04f);
  sparks_Update();
  EXPECT_FLOAT_EQ(still->x, 100);
  EXPECT_FLOAT_EQ(still->y, 100.04f);
  EXPECT_FLOAT_EQ(still->vy, 0.08f);
}

TEST_F(SparksTest, RemovingASparkDoesNotEndTheWalk) {
  // Index 0 is the newest, the first that the walk visits.
  for (int dead : {0, 1, 2}) {
    SCOPED_TRACE(dead);
    std::vector<Particle*> added;
    for (int i = 2; i >= 0; i--) added.insert(added.begin(), add(i == dead ? 700 : 100, 100, 0, 0));
    sparks_Update();
    std::vector<Particle*> expected;
    for (int i = 0; i < 3; i++) {
      if (i != dead) expected.push_back(added[i]);
    }
    EXPECT_EQ(live_sparks(), expected);
    for (Particle* p : expected) EXPECT_EQ(p->age, 1);
    sparks_DeleteAll();
  }
}

TEST_F(SparksTest, BurstDrawsPointThenAngleAndSpeedPerSpark) {
  constexpr unsigned kSeed = 777;
  srand(kSeed);
  sparks_Burst();
  const int after = rand();

  const std::vector<Particle*> sparks = live_sparks();
  ASSERT_EQ(sparks.size(), 150u);
  srand(kSeed);
  const int bx = rand() % 640;
  const int by = rand() % 480;
  for (int i = 0; i < 150; i++) {
    SCOPED_TRACE(i);
    const double a = rand() % 628319;
    const float s = static_cast<float>((rand() % 25) / 10.0);
    const Particle* p = sparks[149 - i];  // the walk meets the newest first
    EXPECT_EQ(p->x, bx);
    EXPECT_EQ(p->y, by);
    EXPECT_EQ(p->vx, static_cast<float>(cos(a) * s));
    EXPECT_EQ(p->vy, static_cast<float>(sin(a) * s));
    EXPECT_EQ(p->gravity, 1);
    EXPECT_EQ(p->color, 255);
    EXPECT_EQ(p->age, 0);
    EXPECT_EQ(p->spare, 0);
  }
  EXPECT_EQ(after, rand());
}

TEST_F(SparksTest, BurstAtTheBottomRowIsNeverSeen) {
  srand(seed_for_row(479));
  sparks_Burst();
  ASSERT_EQ(live_sparks().size(), 150u);
  sparks_Update();
  EXPECT_TRUE(live_sparks().empty());
  EXPECT_TRUE(lit(frame).empty());
}

TEST_F(SparksTest, DeleteAllEmptiesTheList) {
  srand(1);
  sparks_Burst();
  add(5, 5, 0, 0);
  sparks_DeleteAll();
  EXPECT_EQ(particles.firstlink, nullptr);
  EXPECT_EQ(particles.lastlink, nullptr);
  particles.Access();
  EXPECT_EQ(particles.Loop(), 0);
}

}  // namespace
