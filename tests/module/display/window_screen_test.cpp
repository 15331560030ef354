// The full-screen window: keeping the picture across a workspace switch and
// turning key messages into key states.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Message.h>
#include <standin/Offscreen.h>

#include <algorithm>
#include <vector>

#include "nwindowscreen.h"
#include "zndrw_be.h"
#include "znkbd_be.h"

namespace offscreen = standin::offscreen;

namespace {

constexpr size_t kFrameBytes = 640 * 480;

class WindowScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    offscreen::ResetRecords();
    znkbd_Init();
    drw_Init(640, 480, 8, 0, 0);
  }
  void TearDown() override {
    drw_ShutDown();
    znkbd_Init();
  }

  static std::vector<uint8> Draw(uint8 seed) {
    for (size_t i = 0; i < kFrameBytes; ++i) drw_destscreen[i] = static_cast<uint8>(i / 640 + i + seed);
    return {drw_destscreen, drw_destscreen + kFrameBytes};
  }
  static std::vector<uint8> Shown() {
    std::vector<uint8> shown = offscreen::DisplayMemory();
    shown.resize(std::min(shown.size(), kFrameBytes));
    return shown;
  }
  static int HeldCount() {
    int held = 0;
    for (int k = 0; k < 256; ++k) held += znkbd_On(k);
    return held;
  }
};

TEST_F(WindowScreenTest, ReconnectionRestoresTheSavedFrameUntilTheNextFlip) {
  struct Case {
    const char* name;
    bool moveMemory;
  };
  for (const Case c : {Case{"same memory", false}, Case{"moved memory", true}}) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8> visible = Draw(c.moveMemory ? 11 : 22);
    drw_Flip(0);
    uint8* const before = frame_buffer.load();

    offscreen::TakeDisplayAway();
    EXPECT_EQ(zndrw_connected.load(), 0);
    const std::vector<uint8> next = Draw(99);  // drawn while away, not yet flipped
    offscreen::GiveDisplayBack(c.moveMemory);

    EXPECT_EQ(zndrw_connected.load(), 1);
    if (c.moveMemory) {
      EXPECT_NE(frame_buffer.load(), before);
    }
    EXPECT_TRUE(Shown() == visible) << "the display must show the frame saved when it went away";

    drw_Flip(0);
    EXPECT_TRUE(Shown() == next) << "the flip must reach the display memory in use now";
  }
}

TEST_F(WindowScreenTest, KeyMessagesSetAndClearTheirEntries) {
  struct Case {
    const char* name;
    uint32 down, up;
    int32 key;
    int8 byte;
    int entry;
  };
  const Case cases[] = {
      {"escape", B_KEY_DOWN, B_KEY_UP, 1, 0x1b, 1},
      {"byte has no effect", B_KEY_DOWN, B_KEY_UP, 38, -3, 38},
      {"left shift unmapped", B_UNMAPPED_KEY_DOWN, B_UNMAPPED_KEY_UP, 75, 0, 75},
      {"only the low 8 bits", B_KEY_DOWN, B_KEY_UP, 0x1ff, 0, 255},
      {"negative code", B_KEY_DOWN, B_KEY_UP, -1, 0, 255},
      {"negative char range", B_UNMAPPED_KEY_DOWN, B_UNMAPPED_KEY_UP, -128, 0, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offscreen::SendKey(c.down, c.key, c.byte);
    EXPECT_EQ(znkbd_On(c.entry), 1);
    EXPECT_EQ(HeldCount(), 1);
    offscreen::SendKey(c.up, c.key, c.byte);
    EXPECT_EQ(HeldCount(), 0);
  }
}

TEST_F(WindowScreenTest, RepeatedKeyDownNeedsOnlyOneKeyUp) {
  offscreen::SendKey(B_KEY_DOWN, 1, 0x1b);
  offscreen::SendKey(B_KEY_DOWN, 1, 0x1b);
  EXPECT_EQ(znkbd_On(ZNKEY_ESC), 1);
  offscreen::SendKey(B_KEY_UP, 1, 0x1b);
  EXPECT_EQ(znkbd_On(ZNKEY_ESC), 0);
}

TEST_F(WindowScreenTest, MessagesThatNameNoKeyChangeNothing) {
  BMessage mouse;
  mouse.what = _four_char_code('_', 'M', 'D', 'N');  // a mouse-down
  mouse.AddInt32("key", 5);
  BMessage keyless;
  keyless.what = B_KEY_DOWN;
  for (BMessage* message : {&mouse, &keyless}) {
    ASSERT_TRUE(ws->Lock());
    ws->MessageReceived(message);
    ws->Unlock();
  }
  EXPECT_EQ(HeldCount(), 0);
}

}  // namespace
