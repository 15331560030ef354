// The desktop display's retrace clock: the least gap between the frames it
// lets go by (-delay), cut short by a key the host presses, and the waits'
// timeouts and stop inside a gap.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#ifdef QUORVANE_WITH_SDL

#include "sdl/retrace_clock.h"

namespace {

using standin::sdl::RetraceClock;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr bigtime_t kForever = -1;
constexpr bigtime_t kMinute = 60'000'000;

// Retraces every 2 ms, as a fast monitor's, while it lives.
class Ticker {
 public:
  explicit Ticker(RetraceClock& clock) : clock_(clock) {
    clock_.Restart();
    thread_ = std::thread([this] {
      while (!done_) {
        std::this_thread::sleep_for(milliseconds(2));
        clock_.Tick();
      }
    });
  }
  ~Ticker() {
    done_ = true;
    thread_.join();
    clock_.Stop();
  }

 private:
  RetraceClock& clock_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(RetraceClock, FramesComeAtLeastTheGapApart) {
  for (const bigtime_t gap : {bigtime_t{0}, bigtime_t{25'000}}) {
    SCOPED_TRACE(gap);
    RetraceClock clock;
    Ticker ticker(clock);
    std::vector<Clock::time_point> returns;
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(clock.WaitNext(kForever, gap));
      returns.push_back(Clock::now());
    }
    // The gap runs from the retrace a wait returned at, a little before it
    // returned: a frame may come that much early after a late one, never
    // half a gap early, and seven frames take at least six gaps.
    const auto gapTime = std::chrono::microseconds(gap);
    for (size_t i = 1; i < returns.size(); ++i) {
      EXPECT_GE(returns[i] - returns[i - 1], gapTime / 2) << "frame " << i;
    }
    EXPECT_GE(returns.back() - returns.front(), 6 * gapTime);
  }
}

TEST(RetraceClock, ACutEndsTheGapUnderWayOrElseTheNextOnceOnly) {
  RetraceClock clock;
  Ticker ticker(clock);
  ASSERT_TRUE(clock.WaitNext(kForever, kMinute));  // the first waits for no gap
  // Under way.
  std::future<bool> waiting =
      std::async(std::launch::async, [&] { return clock.WaitNext(kForever, kMinute); });
  EXPECT_EQ(waiting.wait_for(milliseconds(100)), std::future_status::timeout);
  clock.CutGap();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(waiting.get());
  // Before the wait: the next one goes at the next retrace, the one after
  // sits its gap out again.
  clock.CutGap();
  EXPECT_TRUE(clock.WaitNext(10'000'000, kMinute));
  EXPECT_FALSE(clock.WaitNext(100'000, kMinute));
}

TEST(RetraceClock, ATimeoutOrAStopInsideTheGapEndsTheWaitWithFalse) {
  RetraceClock clock;
  Ticker ticker(clock);
  ASSERT_TRUE(clock.WaitNext(kForever, kMinute));
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(clock.WaitNext(50'000, kMinute));
  EXPECT_GE(Clock::now() - start, milliseconds(50));
  std::future<bool> waiting =
      std::async(std::launch::async, [&] { return clock.WaitNext(kForever, kMinute); });
  std::this_thread::sleep_for(milliseconds(50));
  clock.Stop();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
}

}  // namespace

#endif  // QUORVANE_WITH_SDL
