// The drw_ layer against the offscreen display: modes, the back buffer, the
// frame copy, colours, and the ways it gives up.
#include <gtest/gtest.h>

#include <standin/Offscreen.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "nwindowscreen.h"
#include "zndrw_be.h"

namespace offscreen = standin::offscreen;

namespace {

size_t FrameBytes() { return static_cast<size_t>(zndrw_stride) * zndrw_height; }

void FillBackBuffer(uint8 seed) {
  for (size_t i = 0; i < FrameBytes(); ++i) drw_destscreen[i] = static_cast<uint8>(i * 7 + seed);
}

std::vector<uint8> BackBuffer() { return {drw_destscreen, drw_destscreen + FrameBytes()}; }

// Compares the first expected.size() bytes of the display, naming the first
// difference instead of dumping hundreds of kilobytes.
::testing::AssertionResult DisplayStartsWith(const std::vector<uint8>& expected) {
  const std::vector<uint8> shown = offscreen::DisplayMemory();
  if (shown.size() < expected.size()) {
    return ::testing::AssertionFailure() << "display has " << shown.size() << " bytes, want at least "
                                         << expected.size();
  }
  const auto diff = std::mismatch(expected.begin(), expected.end(), shown.begin());
  if (diff.first == expected.end()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "byte " << (diff.first - expected.begin()) << " is "
                                       << int(*diff.second) << ", want " << int(*diff.first);
}

::testing::AssertionResult AllZero(const std::vector<uint8>& bytes) {
  const auto hit = std::find_if(bytes.begin(), bytes.end(), [](uint8 b) { return b != 0; });
  if (hit == bytes.end()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "byte " << (hit - bytes.begin()) << " is " << int(*hit);
}

class DrawingLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { offscreen::ResetRecords(); }
  void TearDown() override {
    if (open_) drw_ShutDown();
  }

  void Open(int32 width, int32 height, int32 bpp) {
    drw_Init(width, height, bpp, 0, 0);
    open_ = true;
  }
  void Close() {
    drw_ShutDown();
    open_ = false;
  }

 private:
  bool open_ = false;
};

TEST_F(DrawingLayerTest, EveryModeOfTheTableOpensACleanDisplay) {
  struct Mode {
    int32 width, height, bpp;
    uint32 space;
    int32 stride;
  };
  const Mode modes[] = {
      {640, 480, 8, 0x1, 640},      {640, 480, 16, 0x20, 1280},    {640, 480, 32, 0x400, 2560},
      {800, 600, 8, 0x2, 800},      {800, 600, 16, 0x40, 1600},    {800, 600, 32, 0x800, 3200},
      {1024, 768, 8, 0x4, 1024},    {1024, 768, 16, 0x80, 2048},   {1024, 768, 32, 0x1000, 4096},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bpp));
    Open(m.width, m.height, m.bpp);
    EXPECT_EQ(gfx_resmode, m.space);
    EXPECT_EQ(zndrw_stride, m.stride);
    EXPECT_EQ(drw_GetWidth(), m.width);
    EXPECT_EQ(drw_GetHeight(), m.height);
    EXPECT_EQ(drw_GetBPP(), m.bpp);
    EXPECT_EQ(drw_GetStride(), m.stride);
    EXPECT_EQ(zndrw_connected.load(), 1);
    EXPECT_TRUE(offscreen::HasDisplay());
    EXPECT_TRUE(AllZero(BackBuffer()));
    const std::vector<uint8> shown = offscreen::DisplayMemory();
    EXPECT_EQ(shown.size(), FrameBytes());
    EXPECT_TRUE(AllZero(shown));
    Close();
    EXPECT_EQ(zndrw_connected.load(), 0);
    EXPECT_FALSE(offscreen::HasDisplay());
  }
}

TEST_F(DrawingLayerTest, ShortModeFillsOnlyTheTopRows) {
  Open(640, 400, 8);
  EXPECT_EQ(gfx_resmode, 0x1u);
  ASSERT_EQ(FrameBytes(), 640u * 400u);
  const std::vector<uint8> before = offscreen::DisplayMemory();
  ASSERT_EQ(before.size(), 640u * 480u);

  std::fill(drw_destscreen, drw_destscreen + FrameBytes(), uint8{7});
  drw_Flip(0);
  const std::vector<uint8> after = offscreen::DisplayMemory();
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + 640 * 400, [](uint8 b) { return b == 7; }));
  EXPECT_TRUE(std::equal(after.begin() + 640 * 400, after.end(), before.begin() + 640 * 400))
      << "rows below the frame are not the layer's";
}

TEST_F(DrawingLayerTest, FlipShowsTheBackBufferAndLeavesItAlone) {
  Open(640, 480, 8);
  const uint8* back = drw_destscreen;
  FillBackBuffer(3);
  const std::vector<uint8> drawn = BackBuffer();
  const int64 retraces = offscreen::RetraceCount();

  drw_Flip(0);
  EXPECT_TRUE(DisplayStartsWith(drawn));
  drw_Flip(0);
  EXPECT_TRUE(DisplayStartsWith(drawn));
  EXPECT_EQ(BackBuffer(), drawn);
  EXPECT_EQ(drw_destscreen, back);
  EXPECT_EQ(offscreen::RetraceCount() - retraces, 2) << "one retrace wait per flip";
}

TEST_F(DrawingLayerTest, SetPalHandsAll256ColoursInOneCall) {
  Open(640, 480, 8);
  uint8 pal[768];
  for (int i = 0; i < 256; ++i) {
    pal[3 * i] = static_cast<uint8>(i);
    pal[3 * i + 1] = static_cast<uint8>(255 - i);
    pal[3 * i + 2] = static_cast<uint8>(i * 3);
  }
  pal[0] = 255;
  pal[1] = 0;
  pal[2] = 0;
  const int32 calls = offscreen::ColorListCalls();

  drw_SetPal(pal);
  std::fill(std::begin(pal), std::end(pal), uint8{9});  // the layer keeps no copy

  EXPECT_EQ(offscreen::ColorListCalls() - calls, 1);
  const std::array<rgb_color, 256> table = offscreen::ColorTable();
  EXPECT_EQ(table[0].red, 255);
  EXPECT_EQ(table[0].green, 0);
  EXPECT_EQ(table[0].blue, 0);
  for (int i = 1; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].red, i);
    EXPECT_EQ(table[i].green, 255 - i);
    EXPECT_EQ(table[i].blue, static_cast<uint8>(i * 3));
  }
}

TEST_F(DrawingLayerTest, FlipWhileTheDisplayIsAwayWaitsForItsReturn) {
  Open(640, 480, 8);
  FillBackBuffer(1);
  drw_Flip(0);
  offscreen::TakeDisplayAway();
  EXPECT_EQ(zndrw_connected.load(), 0);

  FillBackBuffer(50);
  const std::vector<uint8> drawn = BackBuffer();
  std::atomic<bool> returned{false};
  std::thread effect([&] {
    drw_Flip(0);
    returned = true;
  });
  // Long enough for the flip to poll the flag more than once.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_FALSE(returned.load());

  offscreen::GiveDisplayBack();
  effect.join();
  EXPECT_TRUE(returned.load());
  EXPECT_TRUE(DisplayStartsWith(drawn));
}

TEST_F(DrawingLayerTest, ReopeningAfterShutDownMakesANewWindowAndBuffer) {
  Open(640, 480, 8);
  NWindowScreen* first = ws;
  FillBackBuffer(5);
  drw_Flip(0);
  Close();
  EXPECT_FALSE(offscreen::HasDisplay());

  Open(800, 600, 8);
  EXPECT_NE(ws, first);
  EXPECT_EQ(gfx_resmode, 0x2u);
  EXPECT_TRUE(AllZero(BackBuffer()));
  EXPECT_TRUE(AllZero(offscreen::DisplayMemory()));
  FillBackBuffer(6);
  const std::vector<uint8> drawn = BackBuffer();
  drw_Flip(0);
  EXPECT_TRUE(DisplayStartsWith(drawn));
}

TEST_F(DrawingLayerTest, ChangeResChangesNothing) {
  Open(640, 480, 8);
  FillBackBuffer(2);
  drw_Flip(0);
  const auto snapshot = [] {
    return std::make_tuple(zndrw_width, zndrw_height, zndrw_bpp, zndrw_stride, gfx_resmode,
                           drw_destscreen, frame_buffer.load(), zndrw_connected.load(), ws);
  };
  const auto state = snapshot();
  const std::vector<uint8> shown = offscreen::DisplayMemory();
  drw_ChangeRes();
  EXPECT_EQ(snapshot(), state);
  EXPECT_EQ(offscreen::DisplayMemory(), shown);

  Close();
  const auto closed = snapshot();
  drw_ChangeRes();
  EXPECT_EQ(snapshot(), closed);
}

TEST_F(DrawingLayerTest, MissingSyncHookIsNoObstacle) {
  offscreen::SetCardHookPresent(10, false);
  Open(640, 480, 8);
  offscreen::SetCardHookPresent(10, true);
  EXPECT_EQ(zndrw_connected.load(), 1);
}

// The death tests below run in a fresh child process each: the layer's state
// there is the state at load, and whatever the child showed before it ended
// is written out at exit for the parent to match.
void ReportAlertsAtExit() {
  std::atexit([] {
    const std::vector<offscreen::AlertRecord> alerts = offscreen::Alerts();
    for (const offscreen::AlertRecord& alert : alerts) {
      std::string buttons;
      for (const std::string& b : alert.buttons) buttons += "[" + b + "]";
      fprintf(stderr, "alert [%s] [%s] %s\n", alert.title.c_str(), alert.text.c_str(), buttons.c_str());
    }
    const std::vector<uint8> shown = offscreen::DisplayMemory();
    const bool cleared = !shown.empty() && AllZero(shown);
    fprintf(stderr, "alerts=%zu display=%d cleared=%d\n", alerts.size(),
            offscreen::HasDisplay() ? 1 : 0, cleared ? 1 : 0);
  });
}

class DrawingLayerDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DrawingLayerDeathTest, UnsupportedModeAlertsAndEndsTheProcess) {
  struct Bad {
    int32 width, height, bpp;
  };
  const Bad modes[] = {{1280, 1024, 8}, {640, 480, 24}, {320, 200, 8}, {800, 600, 0}};
  for (const Bad& m : modes) {
    SCOPED_TRACE(std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bpp));
    EXPECT_EXIT(
        {
          ReportAlertsAtExit();
          drw_Init(m.width, m.height, m.bpp, 0, 0);
        },
        ::testing::ExitedWithCode(0),
        "alert \\[ZNDRW Error!\\] \\[Can't set resolution! Try another, please\\.\\] "
        "\\[Okay, shit!\\]\nalerts=1 display=0 cleared=0");
  }
}

TEST_F(DrawingLayerDeathTest, DriverWithoutBlitHookEndsTheProcessSilently) {
  EXPECT_EXIT(
      {
        ReportAlertsAtExit();
        offscreen::SetCardHookPresent(7, false);
        drw_Init(640, 480, 8, 0, 0);
      },
      ::testing::ExitedWithCode(0), "alerts=0 display=1 cleared=0");
}

TEST_F(DrawingLayerDeathTest, StateAtLoadIsAllZero) {
  // A fresh process is the only place where no drw_Init has run yet.
  EXPECT_EXIT(
      {
        drw_ChangeRes();
        const bool zero = drw_GetWidth() == 0 && drw_GetHeight() == 0 && drw_GetBPP() == 0 &&
                          drw_GetStride() == 0 && gfx_resmode == 0 && drw_destscreen == nullptr &&
                          frame_buffer.load() == nullptr && zndrw_connected.load() == 0 &&
                          ws == nullptr;
        fprintf(stderr, zero ? "all zero\n" : "not zero\n");
        exit(zero ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "all zero");
}

}  // namespace
