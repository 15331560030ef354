// A whole run of the effect on the offscreen display while the display is
// taken away and given back over and over, as a user flipping workspaces
// would: the run must neither crash nor hang, and every return must show
// exactly the frame that was on screen when the display went.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <standin/Offscreen.h>
#include <standin/Recording.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "support/effect_run.h"
#include "main3oldfast.h"

namespace offscreen = standin::offscreen;

namespace {

using std::chrono::seconds;

constexpr int kExactCycles = 1000;
// Cycles in which the effect is let go while the display is away, so that it
// reaches drw_Flip's own wait for the display's return.
constexpr int kWaitingCycles = 10;
constexpr bigtime_t kFramePeriod = 20000;
// A frame of a sanitized build can take a while; a hang takes forever.
constexpr auto kFrameLimit = seconds(60);

// Holds the effect inside drw_Flip, at its wait for the retrace, until the
// test lets it go on to the next one.
class FlipGate {
 public:
  // On the effect's thread, at every retrace the recording sees.
  void Arrive() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_ || released_ >= arrived_; });
  }
  // True once the effect is held at its count-th retrace.
  bool WaitForArrival(int64_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kFrameLimit, [&] { return arrived_ >= count; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++released_;
    changed_.notify_all();
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t arrived_ = 0;
  int64_t released_ = 0;
  bool open_ = false;
};

class DisplayFaultsTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_num_p_ = num_p.load();
    offscreen::ResetRecords();
    offscreen::StartRecording(kFramePeriod,
                              [this](const offscreen::RecordedFrame&) { gate_.Arrive(); });
    effect_ = std::thread([] { DoBlur(); });
  }
  void TearDown() override {
    // Whatever happened above, the run is ended and its thread joined.
    gate_.Open();
    offscreen::SendKey(B_KEY_DOWN, kEscapeKey, kEscapeByte);
    effect_.join();
    offscreen::StopRecording();
    EXPECT_NE(exit_blur_now, 0) << "the run must end by its Escape";
    EXPECT_FALSE(offscreen::HasDisplay()) << "the run gives the display back";
    num_p = saved_num_p_;
  }

  FlipGate gate_;
  std::thread effect_;

 private:
  ScopedConfigHome config_home_;
  int32 saved_num_p_ = 0;
};

TEST_F(DisplayFaultsTest, AThousandReturnsEachShowTheFrameThatWasOnScreen) {
  int64_t arrivals = 0;
  int restoredExactly = 0;
  for (int cycle = 0; cycle < kExactCycles; ++cycle) {
    ASSERT_TRUE(gate_.WaitForArrival(++arrivals)) << "the effect hung before cycle " << cycle;
    const std::vector<uint8> shown = offscreen::DisplayMemory();
    offscreen::TakeDisplayAway();
    ASSERT_FALSE(offscreen::HasDisplay());
    // Half of the returns put the display memory at a new address.
    offscreen::GiveDisplayBack(cycle % 2 == 1);
    ASSERT_TRUE(offscreen::HasDisplay());
    if (offscreen::DisplayMemory() == shown) ++restoredExactly;
    gate_.Release();
  }
  EXPECT_EQ(restoredExactly, kExactCycles);

  for (int cycle = 0; cycle < kWaitingCycles; ++cycle) {
    ASSERT_TRUE(gate_.WaitForArrival(++arrivals)) << "the effect hung before cycle " << cycle;
    offscreen::TakeDisplayAway();
    gate_.Release();  // on into the flip's copy, which finds the display gone
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    offscreen::GiveDisplayBack(cycle % 2 == 1);
    ASSERT_TRUE(gate_.WaitForArrival(arrivals + 1))
        << "the effect never drew again after return " << cycle;
  }
}

}  // namespace
