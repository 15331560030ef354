// The two wall-clock timers of a run: the scene scheduler and the palette
// timer, driven by a fake clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "palette_timer.h"
#include "run_state.h"
#include "scene_scheduler.h"

namespace {

bigtime_t fake_now = 0;
bigtime_t fake_step = 0;  // added after every reading

bigtime_t FakeClock() {
  const bigtime_t reading = fake_now;
  fake_now += fake_step;
  return reading;
}

class TimerTest : public testing::Test {
 protected:
  void SetUp() override {
    fake_now = 0;
    fake_step = 0;
  }
};

using SceneSchedulerTest = TimerTest;
using PaletteTimerTest = TimerTest;

struct Scene {
  int formation;
  int32 formlen;
};

TEST_F(SceneSchedulerTest, ScenesAlternateAndCostOneDrawPerChange) {
  constexpr unsigned kSeed = 20001002;
  constexpr bigtime_t kSetupReading = 5000000000;
  constexpr int kChanges = 200;
  srand(kSeed);

  RunState run;  // free flight of length 0, as the loop starts
  run.formtime = kSetupReading;
  std::vector<Scene> scenes;
  for (int i = 0; i < kChanges; i++) {
    const bigtime_t deadline = run.formtime + run.formlen;
    // At the deadline itself the scene has not yet passed: nothing changes
    // and no number is drawn (an extra draw would shift the sequence below).
    for (bigtime_t reading : {deadline - 1, deadline}) {
      fake_now = reading;
      const Scene before{run.formation, run.formlen};
      const bigtime_t formtime_before = run.formtime;
      scene_scheduler(run, FakeClock);
      ASSERT_EQ(run.formation, before.formation) << "change " << i;
      ASSERT_EQ(run.formlen, before.formlen);
      ASSERT_EQ(run.formtime, formtime_before);
    }
    fake_now = deadline + 1;
    scene_scheduler(run, FakeClock);
    EXPECT_EQ(run.formtime, deadline + 1);
    scenes.push_back({run.formation, run.formlen});
  }

  ASSERT_NE(scenes[0].formation, 0) << "a run opens with a figure";
  std::set<int> figures;
  std::set<int32> flights;
  for (int i = 0; i < kChanges; i++) {
    const Scene& scene = scenes[i];
    if (i % 2 == 0) {
      ASSERT_GE(scene.formation, 1);
      ASSERT_LE(scene.formation, 6);
      EXPECT_EQ(scene.formlen, scene.formation == 6 ? 500000 : 3000000);
      figures.insert(scene.formation);
    } else {
      ASSERT_EQ(scene.formation, 0);
      EXPECT_EQ(scene.formlen % 1000000, 0);
      EXPECT_GE(scene.formlen, 20000000);
      EXPECT_LE(scene.formlen, 29000000);
      flights.insert(scene.formlen);
    }
  }
  EXPECT_EQ(figures.size(), 6u);
  EXPECT_EQ(flights.size(), 10u);

  // The same seed replayed by hand: one draw per change, in this order.
  srand(kSeed);
  for (int i = 0; i < kChanges; i++) {
    const int draw = rand();
    if (i % 2 == 0) {
      EXPECT_EQ(scenes[i].formation, draw % 6 + 1) << "change " << i;
    } else {
      EXPECT_EQ(scenes[i].formlen, (draw % 10 + 20) * 1000000) << "change " << i;
    }
  }
}

TEST_F(SceneSchedulerTest, ChangeTakesAFreshReading) {
  RunState run;
  run.formtime = 1000;
  fake_now = 1001;
  fake_step = 7;
  scene_scheduler(run, FakeClock);
  EXPECT_NE(run.formation, 0);
  EXPECT_EQ(run.formtime, 1008);
}

TEST_F(PaletteTimerTest, SwitchesOnlyOncePastFifteenSeconds) {
  constexpr bigtime_t kPaltime = 7000000000;
  const struct {
    bigtime_t offset;
    bool switches;
  } cases[] = {
      {0, false},
      {15000000 - 1, false},
      {15000000, false},
      {15000000 + 1, true},
      {40000000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    RunState run;
    run.paltime = kPaltime;
    run.srcpal = run.dstpal = 2;
    run.fadecount = 4;  // a fade still under way is left alone
    fake_now = kPaltime + c.offset;
    palette_timer(run, FakeClock);
    EXPECT_EQ(run.dstpal, c.switches ? 3 : 2);
    EXPECT_EQ(run.srcpal, 2);
    EXPECT_EQ(run.fadecount, c.switches ? 10 : 4);
    EXPECT_EQ(run.paltime, c.switches ? fake_now : kPaltime);
  }
}

TEST_F(PaletteTimerTest, PalettesFollowEachOtherModuloFour) {
  fake_step = 3;
  for (int start = 0; start < 4; start++) {
    SCOPED_TRACE(start);
    RunState run;
    run.srcpal = run.dstpal = start;
    run.paltime = fake_now;
    for (int k = 1; k <= 9; k++) {
      fake_now = run.paltime + 15000000 + 1;
      const bigtime_t compared = fake_now;
      palette_timer(run, FakeClock);
      EXPECT_EQ(run.srcpal, (start + k - 1) % 4);
      EXPECT_EQ(run.dstpal, (start + k) % 4);
      EXPECT_EQ(run.fadecount, 10);
      EXPECT_EQ(run.paltime, compared + fake_step) << "a new reading, not the compared one";
    }
  }
}

}  // namespace
