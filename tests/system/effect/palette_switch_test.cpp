// A real run on the offscreen display, long enough for the 15-second palette
// switch: the colours shown move from the start palette to the next one.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <OS.h>
#include <standin/Backend.h>
#include <standin/Offscreen.h>

#include <thread>

#include "support/effect_run.h"
#include "main3oldfast.h"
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

}  // namespace
