// SDL's keys as the platform's key messages: raw codes of the standard PC
// key map by physical key, the character byte by layout, modifiers unmapped.
#include <AppDefs.h>

#include <gtest/gtest.h>

#ifdef QUORVANE_WITH_SDL

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include "sdl/key_map.h"

namespace {

using standin::sdl::PlatformKey;
using standin::sdl::PlatformKeyFor;

constexpr uint32 kMapped = B_KEY_DOWN;
constexpr uint32 kUnmapped = B_UNMAPPED_KEY_DOWN;

struct Case {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  uint16 modifiers;
  uint32 what;  // of the key-down
  int32 key;
  uint8 byte;
};

// The keys the system's key constants name, then the rest of the kinds.
const Case kCases[] = {
    {"ZNKEY_UP", SDL_SCANCODE_UP, SDLK_UP, 0, kMapped, 0x57, 0x1e},
    {"ZNKEY_DOWN", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, kMapped, 0x62, 0x1f},
    {"ZNKEY_LEFT", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, kMapped, 0x61, 0x1c},
    {"ZNKEY_RIGHT", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, kMapped, 0x63, 0x1d},
    {"ZNKEY_LSHIFT", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, kUnmapped, 0x4b, 0},
    {"ZNKEY_RSHIFT", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, kUnmapped, 0x56, 0},
    {"ZNKEY_LCTRL", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, kUnmapped, 0x5c, 0},
    {"ZNKEY_RCTRL", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, kUnmapped, 0x60, 0},
    {"ZNKEY_ALT", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, kUnmapped, 0x5d, 0},
    {"ZNKEY_ESC", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, kMapped, 0x01, 0x1b},
    {"ZNKEY_TAB", SDL_SCANCODE_TAB, SDLK_TAB, 0, kMapped, 0x26, 0x09},
    {"ZNKEY_INS", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, kMapped, 0x1f, 0x05},
    {"ZNKEY_DEL", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, kMapped, 0x34, 0x7f},
    {"ZNKEY_HOME", SDL_SCANCODE_HOME, SDLK_HOME, 0, kMapped, 0x20, 0x01},
    {"ZNKEY_END", SDL_SCANCODE_END, SDLK_END, 0, kMapped, 0x35, 0x04},
    {"ZNKEY_PGUP", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, kMapped, 0x21, 0x0b},
    {"ZNKEY_PGDOWN", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, kMapped, 0x36, 0x0c},
    {"ZNKEY_ENTER", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, kMapped, 0x5b, 0x0a},
    {"ZNKEY_RETURN", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, kMapped, 0x47, 0x0a},
    {"ZNKEY_BACK", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, kMapped, 0x1e, 0x08},
    {"ZNKEY_DIV", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, kMapped, 0x23, '/'},
    {"ZNKEY_MUL", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0, kMapped, 0x24, '*'},
    {"ZNKEY_DEC", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, kMapped, 0x25, '-'},
    {"ZNKEY_INC", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, kMapped, 0x3a, '+'},

    {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, kMapped, 0x0e, 0x10},
    {"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 0, kMapped, 0x0f, 0x10},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, kMapped, 0x10, 0x10},
    {"`", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0, kMapped, 0x11, '`'},
    {"1", SDL_SCANCODE_1, SDLK_1, 0, kMapped, 0x12, '1'},
    {"0", SDL_SCANCODE_0, SDLK_0, 0, kMapped, 0x1b, '0'},
    {"=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0, kMapped, 0x1d, '='},
    {"q", SDL_SCANCODE_Q, SDLK_q, 0, kMapped, 0x27, 'q'},
    {"Shift q", SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT, kMapped, 0x27, 'Q'},
    {"Caps Lock q", SDL_SCANCODE_Q, SDLK_q, KMOD_CAPS, kMapped, 0x27, 'Q'},
    {"Caps Lock Shift q", SDL_SCANCODE_Q, SDLK_q, KMOD_CAPS | KMOD_RSHIFT, kMapped, 0x27, 'q'},
    {"\\", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0, kMapped, 0x33, '\\'},
    {"a", SDL_SCANCODE_A, SDLK_a, 0, kMapped, 0x3c, 'a'},
    {"'", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0, kMapped, 0x46, '\''},
    {"m", SDL_SCANCODE_M, SDLK_m, 0, kMapped, 0x52, 'm'},
    {"/", SDL_SCANCODE_SLASH, SDLK_SLASH, 0, kMapped, 0x55, '/'},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, kMapped, 0x5e, ' '},
    {"AZERTY: the key in Q's place types a", SDL_SCANCODE_Q, SDLK_a, 0, kMapped, 0x27, 'a'},
    {"a layout's e acute: UTF-8's first byte", SDL_SCANCODE_2, 0xe9, 0, kMapped, 0x13, 0xc3},

    {"keypad 7 under Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, kMapped, 0x37, '7'},
    {"keypad 7 without", SDL_SCANCODE_KP_7, SDLK_KP_7, 0, kMapped, 0x37, 0x01},
    {"keypad 5 under Num Lock", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, kMapped, 0x49, '5'},
    {"keypad 5 without", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, kUnmapped, 0x49, 0},
    {"keypad 0 without", SDL_SCANCODE_KP_0, SDLK_KP_0, 0, kMapped, 0x64, 0x05},
    {"keypad . under Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, kMapped, 0x65, '.'},

    {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, kUnmapped, 0x3b, 0},
    {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0, kUnmapped, 0x22, 0},
    {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, kUnmapped, 0x5f, 0},
    {"left GUI", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI, kUnmapped, 0x66, 0},
    {"right GUI", SDL_SCANCODE_RGUI, SDLK_RGUI, KMOD_RGUI, kUnmapped, 0x67, 0},
    {"Menu", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0, kUnmapped, 0x68, 0},
};

TEST(SdlKeyMap, KeysBecomeRawCodesAndTheRightKindOfMessage) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PlatformKey down = PlatformKeyFor(c.scancode, c.keycode, c.modifiers, true);
    const PlatformKey up = PlatformKeyFor(c.scancode, c.keycode, c.modifiers, false);
    ASSERT_TRUE(down.known);
    EXPECT_EQ(down.key, c.key);
    EXPECT_EQ(static_cast<uint8>(down.byte), c.byte);
    EXPECT_EQ(down.what, c.what);
    EXPECT_EQ(up.what, c.what == kMapped ? B_KEY_UP : B_UNMAPPED_KEY_UP);
    EXPECT_EQ(up.key, down.key);
    EXPECT_EQ(up.byte, down.byte);
  }
}

TEST(SdlKeyMap, TheFunctionKeysRunFromTwoToThirteen) {
  for (int i = 0; i < 12; ++i) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i);
    const PlatformKey key = PlatformKeyFor(scancode, SDL_SCANCODE_TO_KEYCODE(scancode), 0, true);
    EXPECT_EQ(key.key, 2 + i) << "F" << i + 1;
    EXPECT_EQ(key.what, B_KEY_DOWN);
    EXPECT_EQ(key.byte, 0x10);
  }
}

TEST(SdlKeyMap, KeysOutsideThePcKeyMapSendNothing) {
  for (SDL_Scancode code : {SDL_SCANCODE_F13, SDL_SCANCODE_VOLUMEUP, SDL_SCANCODE_UNKNOWN}) {
    EXPECT_FALSE(PlatformKeyFor(code, SDL_SCANCODE_TO_KEYCODE(code), 0, true).known) << code;
  }
}

}  // namespace

#endif  // QUORVANE_WITH_SDL
