// The key table on its own: what the hook stores and what the effect reads.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "znkbd_be.h"

namespace {

class KeyTableTest : public ::testing::Test {
 protected:
  void SetUp() override { znkbd_Init(); }
  void TearDown() override { znkbd_Init(); }

  static int HeldCount() {
    int held = 0;
    for (int k = 0; k < 256; ++k) held += znkbd_On(k);
    return held;
  }
};

TEST_F(KeyTableTest, InitClearsEveryEntry) {
  for (int k = 0; k < 256; k += 17) znkbHook(static_cast<char>(k), 0, true);
  znkbd_Init();
  EXPECT_EQ(HeldCount(), 0);
  EXPECT_EQ(znkbd_Getch(), 91);
  EXPECT_EQ(znkbd_Kbhit(), 1);
}

struct HookCase {
  const char* name;
  char key;
  char byte;
  int entry;
};

TEST_F(KeyTableTest, HookAddressesTheUnsignedKeyCode) {
  const HookCase cases[] = {
      {"escape", 1, 0, 1},
      {"byte is ignored", 38, 'q', 38},
      {"negative byte is ignored", 38, static_cast<char>(-5), 38},
      {"all bits set", static_cast<char>(0xff), 0, 255},
      {"high bit only", static_cast<char>(0x80), 0, 128},
      {"code zero", 0, 'x', 0},
  };
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.name);
    znkbd_Init();
    znkbHook(c.key, c.byte, true);
    EXPECT_EQ(znkbd_On(c.entry), 1);
    EXPECT_EQ(HeldCount(), 1);
    znkbHook(c.key, c.byte, false);
    EXPECT_EQ(HeldCount(), 0);
  }
}

TEST_F(KeyTableTest, TableHoldsStatesNotCounts) {
  znkbHook(1, 0, true);
  znkbHook(1, 0, true);
  EXPECT_EQ(znkbd_On(ZNKEY_ESC), 1);
  znkbHook(1, 0, false);
  EXPECT_EQ(znkbd_On(ZNKEY_ESC), 0);
}

TEST_F(KeyTableTest, GetchAnswersTheLowestHeldCodeFrom65To90) {
  struct GetchCase {
    const char* name;
    std::vector<int> held;
    int32 expected;
  };
  const GetchCase cases[] = {
      {"nothing held", {}, 91},
      {"two held", {80, 70}, 70},
      {"range ends", {90}, 90},
      {"range starts", {65, 90}, 65},
      {"outside the range only", {64, 91, 200}, 91},
  };
  for (const GetchCase& c : cases) {
    SCOPED_TRACE(c.name);
    znkbd_Init();
    for (int k : c.held) znkbHook(static_cast<char>(k), 0, true);
    EXPECT_EQ(znkbd_Getch(), c.expected);
  }
}

TEST_F(KeyTableTest, NamedKeysAreDistinctPhysicalKeys) {
  // Each constant must select its own entry, or polling one key would answer
  // for another (Escape above all).
  const int32 keys[] = {ZNKEY_UP,   ZNKEY_DOWN,   ZNKEY_LEFT,  ZNKEY_RIGHT,  ZNKEY_LSHIFT,
                        ZNKEY_RSHIFT, ZNKEY_LCTRL, ZNKEY_RCTRL, ZNKEY_ALT,   ZNKEY_ESC,
                        ZNKEY_TAB,  ZNKEY_INS,    ZNKEY_DEL,   ZNKEY_HOME,   ZNKEY_END,
                        ZNKEY_PGUP, ZNKEY_PGDOWN, ZNKEY_ENTER, ZNKEY_RETURN, ZNKEY_BACK,
                        ZNKEY_DIV,  ZNKEY_MUL,    ZNKEY_DEC,   ZNKEY_INC,    ZNKEY_F1,
                        ZNKEY_F2,   ZNKEY_F3,     ZNKEY_F4,    ZNKEY_F5,     ZNKEY_F6,
                        ZNKEY_F7,   ZNKEY_F8,     ZNKEY_F9,    ZNKEY_F10,    ZNKEY_F11,
                        ZNKEY_F12};
  for (int32 key : keys) {
    ASSERT_GE(key, 0);
    ASSERT_LT(key, 256);
    znkbHook(static_cast<char>(key), 0, true);
  }
  EXPECT_EQ(HeldCount(), static_cast<int>(std::size(keys)));
}

}  // namespace
