// Recording on the offscreen display: which frame goes with which colours,
// when each is handed over, and the clock moving one frame at a time.
#include <OS.h>
#include <Screen.h>
#include <WindowScreen.h>
#include <gtest/gtest.h>
#include <standin/Clock.h>
#include <standin/Offscreen.h>
#include <standin/Recording.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

namespace offscreen = standin::offscreen;

constexpr bigtime_t kStart = 1'000'000;
constexpr bigtime_t kPeriod = 20000;
constexpr size_t kBytes = 640 * 480;

struct Seen {
  int64 index;
  int32 width, height, bits, bytesPerRow;
  std::vector<uint8> memory;
  std::vector<rgb_color> colors;
  bigtime_t clock;  // system_time() when it was handed over
};

// Flips the way the drawing layer does: colours first, then the retrace
// wait, then the copy into the display memory under the window's lock.
class FlippingScreen : public BWindowScreen {
 public:
  explicit FlippingScreen(status_t* error) : BWindowScreen("Flipper", B_8_BIT_640x480, error) {}

  void ScreenConnected(bool active) override {
    connected = active;
    if (active) memory = static_cast<uint8*>(CardInfo()->frame_buffer);
  }

  void Flip(uint8 frameByte, uint8 colorByte) {
    std::vector<rgb_color> colors(256, rgb_color{colorByte, uint8(colorByte + 1), 0, 255});
    SetColorList(colors.data(), 0, 255);
    BScreen().WaitForRetrace();
    Lock();
    std::memset(memory, frameByte, kBytes);
    Unlock();
  }

  std::atomic<bool> connected{false};
  uint8* memory = nullptr;
};

class RecordingTest : public testing::Test {
 protected:
  void SetUp() override {
    offscreen::ResetRecords();
    standin::UseSimulatedClock(kStart);
    offscreen::StartRecording(kPeriod, [this](const offscreen::RecordedFrame& frame) {
      seen_.push_back(
          Seen{frame.index, frame.width, frame.height, frame.bitsPerPixel, frame.bytesPerRow,
               std::vector<uint8>(frame.memory, frame.memory + kBytes),
               std::vector<rgb_color>(frame.colors, frame.colors + 256), system_time()});
    });
    status_t error = B_ERROR;
    screen_ = new FlippingScreen(&error);
    ASSERT_EQ(error, B_OK);
    screen_->Show();
    while (!screen_->connected) snooze(1000);
  }
  void TearDown() override {
    offscreen::StopRecording();
    standin::UseRealClock();
    if (screen_ != nullptr) screen_->Quit();
    offscreen::ResetRecords();
  }

  std::vector<Seen> seen_;
  FlippingScreen* screen_ = nullptr;
};

TEST_F(RecordingTest, EachFrameComesWithTheColoursOfItsOwnFlip) {
  constexpr int kFrames = 4;
  for (int k = 0; k < kFrames; ++k) {
    EXPECT_EQ(system_time(), kStart + k * kPeriod) << "frame " << k << " runs at its own time";
    screen_->Flip(uint8(10 + k), uint8(100 + k));
    // Frame k is handed over only at the next flip's wait, or at the hide.
    ASSERT_EQ(seen_.size(), size_t(k));
  }
  screen_->Hide();
  ASSERT_EQ(seen_.size(), size_t(kFrames));
  EXPECT_EQ(offscreen::StopRecording(), kFrames);

  for (int k = 0; k < kFrames; ++k) {
    const Seen& frame = seen_[k];
    EXPECT_EQ(frame.index, k);
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_EQ(frame.bits, 8);
    EXPECT_EQ(frame.bytesPerRow, 640);
    EXPECT_EQ(frame.memory.front(), 10 + k);
    EXPECT_EQ(frame.memory.back(), 10 + k);
    EXPECT_EQ(frame.colors[0].red, 100 + k) << "frame " << k;
    EXPECT_EQ(frame.colors[255].green, 101 + k);
  }
  // Frames 0 to 2 are handed over during the waits of flips 1 to 3, after
  // which each wait moved the clock on; the last one after the fourth wait.
  EXPECT_EQ(seen_[0].clock, kStart + 1 * kPeriod);
  EXPECT_EQ(seen_[3].clock, kStart + 4 * kPeriod);
}

TEST_F(RecordingTest, NothingIsHandedOverOnceStoppedAndTheClockStaysPut) {
  screen_->Flip(1, 1);
  EXPECT_EQ(offscreen::StopRecording(), 0) << "the one flip was still waiting for the next";
  screen_->Flip(2, 2);
  screen_->Hide();
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(system_time(), kStart + kPeriod);
}

TEST_F(RecordingTest, FramesAreHandedOverOnTheFlippingThread) {
  std::thread::id flipper;
  std::vector<std::thread::id> handedOn;
  offscreen::StartRecording(kPeriod, [&](const offscreen::RecordedFrame&) {
    handedOn.push_back(std::this_thread::get_id());
  });
  std::thread drawing([&] {
    flipper = std::this_thread::get_id();
    screen_->Flip(1, 1);
    screen_->Flip(2, 2);
    screen_->Hide();
  });
  drawing.join();
  ASSERT_EQ(handedOn.size(), 2u);
  EXPECT_EQ(handedOn[0], flipper);
  EXPECT_EQ(handedOn[1], flipper);
}

}  // namespace
