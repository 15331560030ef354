// A real run on the offscreen display, long enough for the 15-second palette
// switch: the colours shown move from the start palette to the next one, on
// the real clock and frame by frame on the simulated clock of a recording.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <OS.h>
#include <standin/Backend.h>
#include <standin/Clock.h>
#include <standin/Offscreen.h>
#include <standin/Recording.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "support/effect_run.h"
#include "main3oldfast.h"
#include "palette_timer.h"
#include "palettes.h"

namespace {

using ColorTable = std::array<rgb_color, 256>;

bool Shows(const ColorTable& table, const uint8* palette) {
  for (int i = 0; i < 256; i++) {
    if (table[i].red != palette[3 * i] || table[i].green != palette[3 * i + 1] ||
        table[i].blue != palette[3 * i + 2]) {
      return false;
    }
  }
  return true;
}

// The palette of the four on display now, or -1 (none yet, or a fade).
int ShownPalette(const uint8* palettes) {
  const ColorTable table = standin::offscreen::ColorTable();
  for (int k = 0; k < PAL_COUNT; k++) {
    if (Shows(table, palettes + PAL_SIZE * k)) return k;
  }
  return -1;
}

// Polls until the display shows one of the palettes, for at most `limit`.
int WaitForPalette(const uint8* palettes, bigtime_t limit, int other_than = -1) {
  const bigtime_t end = system_time() + limit;
  while (system_time() < end) {
    const int shown = ShownPalette(palettes);
    if (shown >= 0 && shown != other_than) return shown;
    snooze(20000);
  }
  return -1;
}

TEST(PaletteSwitchTest, AfterFifteenSecondsTheNextPaletteIsShownExactly) {
  ScopedConfigHome config_home;
  palpower.store(1.0f);
  uint8 palettes[PAL_COUNT * PAL_SIZE];
  generate_palettes(1.0f, palettes);

  standin::offscreen::ResetRecords();
  // Far off: the test ends the run itself.
  standin::PressKeyAtRetrace(2000000000, kEscapeKey, kEscapeByte);
  std::thread run([] { DoBlur(); });

  const int start = WaitForPalette(palettes, 5000000);
  ASSERT_GE(start, 0) << "no generated palette was shown";
  const bigtime_t shown_at = system_time();

  const int next = WaitForPalette(palettes, 20000000, start);
  EXPECT_EQ(next, (start + 1) % 4);
  EXPECT_GE(system_time() - shown_at, 14000000) << "the switch came too early";
  // The start palette, then nine step updates and the exact copy.
  EXPECT_GE(standin::offscreen::ColorListCalls(), 1 + 10);

  standin::offscreen::SendKey(B_KEY_DOWN, kEscapeKey, kEscapeByte);
  run.join();
  standin::offscreen::SendKey(B_KEY_UP, kEscapeKey, kEscapeByte);
}

// One fade update every tenth frame, counted in completed frames.
constexpr int64 kFramesBetweenUpdates = 10;

// The colour table after `updates` updates of the fade from src to dst:
// the same truncated step added each time, then the exact target.
ColorTable AfterUpdates(const uint8* src, const uint8* dst, int64 updates) {
  ColorTable table{};
  for (int i = 0; i < 256; i++) {
    uint8 rgb[3];
    for (int c = 0; c < 3; c++) {
      const int j = 3 * i + c;
      const int step = (static_cast<int>(dst[j]) - static_cast<int>(src[j])) / 10;
      rgb[c] = updates >= kFadeSteps ? dst[j]
                                     : static_cast<uint8>((src[j] + updates * step) & 0xff);
    }
    table[i] = rgb_color{rgb[0], rgb[1], rgb[2], 255};
  }
  return table;
}

bool SameTable(const ColorTable& a, const ColorTable& b) {
  for (int i = 0; i < 256; i++) {
    if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
  }
  return true;
}

// On the simulated clock each frame lasts one period, so the switch falls on
// the first frame whose reading lies past the 15 s, and from there the fade
// steps on each frame that is a multiple of ten: every frame of the run is
// held against the state its count gives, the step boundaries among them.
TEST(PaletteSwitchTest, OnTheSimulatedClockTheFadeStepsEveryTenthFrameFromTheSwitch) {
  const struct {
    const char* name;
    bigtime_t period;
  } cases[] = {
      {"the switch between two update frames", 20000},
      // 15 s is 609.5 such periods: the switch falls on frame 610 and makes
      // its first update in that same frame.
      {"the switch on an update frame", 24610},
  };
  ScopedConfigHome config_home;
  palpower.store(1.0f);
  uint8 palettes[PAL_COUNT * PAL_SIZE];
  generate_palettes(1.0f, palettes);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64 switchFrame = kPalettePeriod / c.period + 1;
    const int64 firstUpdate =
        (switchFrame + kFramesBetweenUpdates - 1) / kFramesBetweenUpdates * kFramesBetweenUpdates;
    const int64 lastUpdate = firstUpdate + (kFadeSteps - 1) * kFramesBetweenUpdates;
    const int64 frames = lastUpdate + 3 * kFramesBetweenUpdates;

    std::vector<ColorTable> shown;
    standin::offscreen::ResetRecords();
    standin::UseSimulatedClock(0);
    standin::offscreen::StartRecording(c.period, [&](const standin::offscreen::RecordedFrame& f) {
      ColorTable table;
      std::copy(f.colors, f.colors + 256, table.begin());
      shown.push_back(table);
    });
    standin::PressKeyAtRetrace(frames - 1, kEscapeKey, kEscapeByte);
    testing::internal::CaptureStdout();
    DoBlur();
    testing::internal::GetCapturedStdout();
    standin::offscreen::StopRecording();
    standin::UseRealClock();

    ASSERT_EQ(static_cast<int64>(shown.size()), frames);
    int start = -1;
    for (int k = 0; k < PAL_COUNT && start < 0; k++) {
      if (Shows(shown[0], palettes + PAL_SIZE * k)) start = k;
    }
    ASSERT_GE(start, 0) << "the first frame shows none of the generated palettes";
    const uint8* src = palettes + PAL_SIZE * start;
    const uint8* dst = palettes + PAL_SIZE * ((start + 1) % 4);

    int wrong = 0;
    for (int64 frame = 0; frame < frames && wrong < 5; frame++) {
      const int64 updates =
          frame < firstUpdate
              ? 0
              : std::min<int64>(kFadeSteps, (frame - firstUpdate) / kFramesBetweenUpdates + 1);
      if (!SameTable(shown[frame], AfterUpdates(src, dst, updates))) {
        ++wrong;
        ADD_FAILURE() << "frame " << frame << " does not show the fade after " << updates
                      << " of its updates (switch at frame " << switchFrame
                      << ", updates from frame " << firstUpdate << " to " << lastUpdate << ")";
      }
    }
  }
}

}  // namespace
