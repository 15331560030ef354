// The simulated kernel clock that recordings run on.
#include <OS.h>
#include <gtest/gtest.h>
#include <standin/Clock.h>

#include <ctime>
#include <limits>

namespace {

bigtime_t MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<bigtime_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

class SimulatedClockTest : public testing::Test {
 protected:
  void TearDown() override { standin::UseRealClock(); }
};

TEST_F(SimulatedClockTest, StandsStillUntilAdvancedWhateverTheRealTime) {
  standin::UseSimulatedClock(5'000'000);
  EXPECT_TRUE(standin::SimulatedClockInUse());
  EXPECT_EQ(system_time(), 5'000'000);
  snooze(20000);  // sleeps for real, and the clock does not notice
  EXPECT_EQ(system_time(), 5'000'000);

  standin::AdvanceSimulatedClock(20000);
  EXPECT_EQ(system_time(), 5'020'000);
  for (bigtime_t nothing : {bigtime_t{0}, bigtime_t{-1}, std::numeric_limits<bigtime_t>::min()}) {
    standin::AdvanceSimulatedClock(nothing);
    EXPECT_EQ(system_time(), 5'020'000) << nothing;
  }
}

TEST_F(SimulatedClockTest, StopsAtTheLargestReadingInsteadOfRunningBackwards) {
  constexpr bigtime_t kLast = std::numeric_limits<bigtime_t>::max();
  standin::UseSimulatedClock(kLast - 10);
  standin::AdvanceSimulatedClock(1000);
  EXPECT_EQ(system_time(), kLast);
  standin::AdvanceSimulatedClock(kLast);
  EXPECT_EQ(system_time(), kLast);
}

TEST_F(SimulatedClockTest, AStartAnewAndTheRealClockAgain) {
  standin::UseSimulatedClock(100);
  standin::AdvanceSimulatedClock(50);
  standin::UseSimulatedClock(7);
  EXPECT_EQ(system_time(), 7);

  standin::UseRealClock();
  EXPECT_FALSE(standin::SimulatedClockInUse());
  const bigtime_t before = MonotonicNow();
  const bigtime_t reading = system_time();
  EXPECT_GE(reading, before);
  EXPECT_LE(reading, MonotonicNow());
  // Advancing the simulated clock while it is not in use leaves the real one be.
  standin::AdvanceSimulatedClock(1'000'000'000);
  EXPECT_LT(system_time(), MonotonicNow() + 1000);
}

}  // namespace
