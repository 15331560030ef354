// The run's beginning and end: the frame-rate arithmetic and whole runs of
// DoBlur on the offscreen display, ended by Escape.
#include <gtest/gtest.h>

#include <standin/Backend.h>
#include <standin/Offscreen.h>

#include <string>

#include "support/effect_run.h"
#include "frame_rate.h"
#include "main3oldfast.h"

namespace {

TEST(FrameRateTest, CountsWholeSecondsOnly) {
  constexpr bigtime_t kStart = 123456789012;
  const struct {
    bigtime_t elapsed;
    int32 frames;
    int32 fps;
  } cases[] = {
      {10000000, 600, 60},
      {10900000, 600, 60},
      {9900000, 600, 66},
      {1000000, 1, 1},
      // Under one whole second there is nothing to divide by.
      {999999, 600, 0},
      {0, 1, 0},
      {0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frame_rate(c.frames, kStart, kStart + c.elapsed), c.fps)
        << c.frames << " frames in " << c.elapsed << " us";
  }
}

class EffectRunTest : public testing::Test {
 protected:
  void SetUp() override { saved_num_p_ = num_p.load(); }
  void TearDown() override { num_p = saved_num_p_; }

 private:
  ScopedConfigHome config_home_;
  int32 saved_num_p_ = 0;
};

TEST_F(EffectRunTest, EscapeAtRetraceKEndsTheRunAfterFramePlusOne) {
  const struct {
    int64 escape_retrace;
    int32 particles;
  } cases[] = {
      {0, 250},  // Escape already down at the first poll
      {1, 250},  // also shows that a second run starts with exit_blur_now 0
      {5, 250},
      {0, 0},
      {0, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Escape at retrace " << c.escape_retrace
                                    << ", num_p " << c.particles);
    num_p = c.particles;
    standin::offscreen::ResetRecords();
    standin::PressKeyAtRetrace(c.escape_retrace, kEscapeKey, kEscapeByte);

    testing::internal::CaptureStdout();
    DoBlur();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(standin::offscreen::RetraceCount(), c.escape_retrace + 1);
    EXPECT_EQ(standin::offscreen::BeepCount(), 1);
    EXPECT_TRUE(out.ends_with("By the Quorvane project 2 Okt 2000\nFPS: 0\n")) << out;
    EXPECT_NE(exit_blur_now, 0);
    EXPECT_FALSE(standin::offscreen::HasDisplay()) << "the run gives the display back";
  }
}

}  // namespace
