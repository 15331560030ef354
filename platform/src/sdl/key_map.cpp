/*
 * Translates one SDL key event into the platform's message kind, raw key code and character byte.
 * PlatformKeyFor first looks up the physical key in kPcKeyMap and gives up if it is not there. It
 * then looks for a byte in a fixed order: keys that are the same on every layout, the keypad under
 * its Num Lock state, and last the layout's own key code. Whether a byte was found decides between
 * the mapped and the unmapped message kinds. Nothing is kept between calls, so the modifier state
 * has to come in with each event.
 */
#include "sdl/key_map.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <SDL.h>

namespace standin::sdl {

namespace {

// Pairs a physical key, whatever the layout prints on it, with its raw code. Raw codes start at 1,
// which leaves 0 free to mean that there is none.
struct RawKey {
  SDL_Scancode scancode;
  uint8 raw;
};

// The platform's standard PC key map, by physical key.
constexpr RawKey kPcKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},      {SDL_SCANCODE_F1, 0x02},
    {SDL_SCANCODE_F2, 0x03},          {SDL_SCANCODE_F3, 0x04},
    {SDL_SCANCODE_F4, 0x05},          {SDL_SCANCODE_F5, 0x06},
    {SDL_SCANCODE_F6, 0x07},          {SDL_SCANCODE_F7, 0x08},
    {SDL_SCANCODE_F8, 0x09},          {SDL_SCANCODE_F9, 0x0a},
    {SDL_SCANCODE_F10, 0x0b},         {SDL_SCANCODE_F11, 0x0c},
    {SDL_SCANCODE_F12, 0x0d},         {SDL_SCANCODE_PRINTSCREEN, 0x0e},
    {SDL_SCANCODE_SCROLLLOCK, 0x0f},  {SDL_SCANCODE_PAUSE, 0x10},
    {SDL_SCANCODE_GRAVE, 0x11},       {SDL_SCANCODE_1, 0x12},
    {SDL_SCANCODE_2, 0x13},           {SDL_SCANCODE_3, 0x14},
    {SDL_SCANCODE_4, 0x15},           {SDL_SCANCODE_5, 0x16},
    {SDL_SCANCODE_6, 0x17},           {SDL_SCANCODE_7, 0x18},
    {SDL_SCANCODE_8, 0x19},           {SDL_SCANCODE_9, 0x1a},
    {SDL_SCANCODE_0, 0x1b},           {SDL_SCANCODE_MINUS, 0x1c},
    {SDL_SCANCODE_EQUALS, 0x1d},      {SDL_SCANCODE_BACKSPACE, 0x1e},
    {SDL_SCANCODE_INSERT, 0x1f},      {SDL_SCANCODE_HOME, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},      {SDL_SCANCODE_NUMLOCKCLEAR, 0x22},
    {SDL_SCANCODE_KP_DIVIDE, 0x23},   {SDL_SCANCODE_KP_MULTIPLY, 0x24},
    {SDL_SCANCODE_KP_MINUS, 0x25},    {SDL_SCANCODE_TAB, 0x26},
    {SDL_SCANCODE_Q, 0x27},           {SDL_SCANCODE_W, 0x28},
    {SDL_SCANCODE_E, 0x29},           {SDL_SCANCODE_R, 0x2a},
    {SDL_SCANCODE_T, 0x2b},           {SDL_SCANCODE_Y, 0x2c},
    {SDL_SCANCODE_U, 0x2d},           {SDL_SCANCODE_I, 0x2e},
    {SDL_SCANCODE_O, 0x2f},           {SDL_SCANCODE_P, 0x30},
    {SDL_SCANCODE_LEFTBRACKET, 0x31}, {SDL_SCANCODE_RIGHTBRACKET, 0x32},
    {SDL_SCANCODE_BACKSLASH, 0x33},   {SDL_SCANCODE_DELETE, 0x34},
    {SDL_SCANCODE_END, 0x35},         {SDL_SCANCODE_PAGEDOWN, 0x36},
    {SDL_SCANCODE_KP_7, 0x37},        {SDL_SCANCODE_KP_8, 0x38},
    {SDL_SCANCODE_KP_9, 0x39},        {SDL_SCANCODE_KP_PLUS, 0x3a},
    {SDL_SCANCODE_CAPSLOCK, 0x3b},    {SDL_SCANCODE_A, 0x3c},
    {SDL_SCANCODE_S, 0x3d},           {SDL_SCANCODE_D, 0x3e},
    {SDL_SCANCODE_F, 0x3f},           {SDL_SCANCODE_G, 0x40},
    {SDL_SCANCODE_H, 0x41},           {SDL_SCANCODE_J, 0x42},
    {SDL_SCANCODE_K, 0x43},           {SDL_SCANCODE_L, 0x44},
    {SDL_SCANCODE_SEMICOLON, 0x45},   {SDL_SCANCODE_APOSTROPHE, 0x46},
    {SDL_SCANCODE_RETURN, 0x47},      {SDL_SCANCODE_KP_4, 0x48},
    {SDL_SCANCODE_KP_5, 0x49},        {SDL_SCANCODE_KP_6, 0x4a},
    {SDL_SCANCODE_LSHIFT, 0x4b},      {SDL_SCANCODE_Z, 0x4c},
    {SDL_SCANCODE_X, 0x4d},           {SDL_SCANCODE_C, 0x4e},
    {SDL_SCANCODE_V, 0x4f},           {SDL_SCANCODE_B, 0x50},
    {SDL_SCANCODE_N, 0x51},           {SDL_SCANCODE_M, 0x52},
    {SDL_SCANCODE_COMMA, 0x53},       {SDL_SCANCODE_PERIOD, 0x54},
    {SDL_SCANCODE_SLASH, 0x55},       {SDL_SCANCODE_RSHIFT, 0x56},
    {SDL_SCANCODE_UP, 0x57},          {SDL_SCANCODE_KP_1, 0x58},
    {SDL_SCANCODE_KP_2, 0x59},        {SDL_SCANCODE_KP_3, 0x5a},
    {SDL_SCANCODE_KP_ENTER, 0x5b},    {SDL_SCANCODE_LCTRL, 0x5c},
    {SDL_SCANCODE_LALT, 0x5d},        {SDL_SCANCODE_SPACE, 0x5e},
    {SDL_SCANCODE_RALT, 0x5f},        {SDL_SCANCODE_RCTRL, 0x60},
    {SDL_SCANCODE_LEFT, 0x61},        {SDL_SCANCODE_DOWN, 0x62},
    {SDL_SCANCODE_RIGHT, 0x63},       {SDL_SCANCODE_KP_0, 0x64},
    {SDL_SCANCODE_KP_PERIOD, 0x65},   {SDL_SCANCODE_LGUI, 0x66},
    {SDL_SCANCODE_RGUI, 0x67},        {SDL_SCANCODE_APPLICATION, 0x68},
};

// The platform's bytes for the keys that type no printable character and
// that InterfaceDefs.h leaves out, since nothing of the system reads them.
constexpr int8 kFunctionKey = 0x10;
constexpr int8 kInsert = 0x05;
constexpr int8 kDelete = 0x7f;

// No byte: the key types nothing.
constexpr int32 kNone = -1;

// These keys get no byte, so they go out as unmapped messages. Caps Lock and Num Lock count as
// well: they act on other keys' bytes through the modifier bits, not through a byte of their own.
bool IsModifier(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_APPLICATION:  // the platform's Menu key is a modifier too
      return true;
    default:
      return false;
  }
}

// Keys whose byte does not depend on the keyboard layout.
int32 FixedByte(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_F1: case SDL_SCANCODE_F2: case SDL_SCANCODE_F3:
    case SDL_SCANCODE_F4: case SDL_SCANCODE_F5: case SDL_SCANCODE_F6:
    case SDL_SCANCODE_F7: case SDL_SCANCODE_F8: case SDL_SCANCODE_F9:
    case SDL_SCANCODE_F10: case SDL_SCANCODE_F11: case SDL_SCANCODE_F12:
    case SDL_SCANCODE_PRINTSCREEN: case SDL_SCANCODE_SCROLLLOCK: case SDL_SCANCODE_PAUSE:
      // All of these share one byte, so a receiver can tell them apart only by the raw code: F1 is
      // 0x02, Print Screen 0x0e.
      return kFunctionKey;
    case SDL_SCANCODE_UP: return B_UP_ARROW;
    case SDL_SCANCODE_DOWN: return B_DOWN_ARROW;
    case SDL_SCANCODE_LEFT: return B_LEFT_ARROW;
    case SDL_SCANCODE_RIGHT: return B_RIGHT_ARROW;
    case SDL_SCANCODE_HOME: return B_HOME;
    case SDL_SCANCODE_END: return B_END;
    case SDL_SCANCODE_PAGEUP: return B_PAGE_UP;
    case SDL_SCANCODE_PAGEDOWN: return B_PAGE_DOWN;
    case SDL_SCANCODE_INSERT: return kInsert;
    case SDL_SCANCODE_DELETE: return kDelete;
    case SDL_SCANCODE_ESCAPE: return B_ESCAPE;
    // Both Enter keys type the same byte; the raw codes 0x47 and 0x5b still differ.
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return B_ENTER;
    case SDL_SCANCODE_BACKSPACE: return B_BACKSPACE;
    case SDL_SCANCODE_TAB: return B_TAB;
    case SDL_SCANCODE_SPACE: return B_SPACE;
    // The keypad's operators do not depend on Num Lock, and their key codes carry SDL's scancode
    // bit, which LayoutByte turns away. They need their bytes here.
    case SDL_SCANCODE_KP_DIVIDE: return '/';
    case SDL_SCANCODE_KP_MULTIPLY: return '*';
    case SDL_SCANCODE_KP_MINUS: return '-';
    case SDL_SCANCODE_KP_PLUS: return '+';
    default: return kNone;
  }
}

// The keypad's digits and point: characters under Num Lock, the cursor
// block's keys without it.
int32 KeypadByte(SDL_Scancode code, bool numLock) {
  // One keypad key: digit is its byte under Num Lock, moving its byte without. The 5 has no moving
  // byte, so without Num Lock it is sent as unmapped.
  struct Pad {
    SDL_Scancode code;
    char digit;
    int32 moving;
  };
  static constexpr Pad kPad[] = {
      {SDL_SCANCODE_KP_7, '7', B_HOME},       {SDL_SCANCODE_KP_8, '8', B_UP_ARROW},
      {SDL_SCANCODE_KP_9, '9', B_PAGE_UP},    {SDL_SCANCODE_KP_4, '4', B_LEFT_ARROW},
      {SDL_SCANCODE_KP_5, '5', kNone},        {SDL_SCANCODE_KP_6, '6', B_RIGHT_ARROW},
      {SDL_SCANCODE_KP_1, '1', B_END},        {SDL_SCANCODE_KP_2, '2', B_DOWN_ARROW},
      {SDL_SCANCODE_KP_3, '3', B_PAGE_DOWN},  {SDL_SCANCODE_KP_0, '0', kInsert},
      {SDL_SCANCODE_KP_PERIOD, '.', kDelete},
  };
  for (const Pad& pad : kPad) {
    if (pad.code == code) return numLock ? pad.digit : pad.moving;
  }
  return kNone;
}

// Relies on SDL numbering the keypad's keys in one run, from the divide key through Enter and the
// digits to the point.
bool IsKeypad(SDL_Scancode code) {
  return code >= SDL_SCANCODE_KP_DIVIDE && code <= SDL_SCANCODE_KP_PERIOD;
}

// What the layout makes the key type. SDL's key codes are the unshifted
// character; only the letters' case is known without a text event.
int32 LayoutByte(int32 keycode, uint16 modifiers) {
  // SDL sets this bit in key codes made from a scancode, for keys that have no character; 0 is its
  // unknown key.
  if ((keycode & SDLK_SCANCODE_MASK) != 0 || keycode <= 0) return kNone;
  if (keycode >= 'a' && keycode <= 'z') {
    const bool shifted = (modifiers & KMOD_SHIFT) != 0;
    const bool capsLock = (modifiers & KMOD_CAPS) != 0;
    // Shift and Caps Lock cancel each other: 'a' becomes 'A' with either one, and stays 'a' with
    // both or neither.
    return shifted != capsLock ? keycode - 'a' + 'A' : keycode;
  }
  // Digits and punctuation pass as they are, whatever modifiers are held.
  if (keycode < 0x80) return keycode;
  // Beyond ASCII the platform's byte is the first byte of the UTF-8 form.
  if (keycode < 0x800) return 0xc0 | (keycode >> 6);
  // The shift leaves the top bits that the lead byte carries: U+20AC gives 0xe0 | 2 = 0xe2, as
  // U+00E9 gives 0xc0 | 3 = 0xc3 above.
  if (keycode < 0x10000) return 0xe0 | (keycode >> 12);
  if (keycode < 0x110000) return 0xf0 | (keycode >> 18);
  return kNone;
}

}  // namespace

// A plain scan of the table, run once per key event. F13, for one, is not in it and gives 0.
int32 RawKeyCode(int32 scancode) {
  for (const RawKey& entry : kPcKeyMap) {
    if (entry.scancode == scancode) return entry.raw;
  }
  return 0;
}

// With Shift held, the A key going down gives raw code 0x3c, B_KEY_DOWN and byte 'A'; left Shift
// itself gives 0x4b, B_UNMAPPED_KEY_DOWN and byte 0.
PlatformKey PlatformKeyFor(int32 scancode, int32 keycode, uint16 modifiers, bool down) {
  PlatformKey result;
  result.key = RawKeyCode(scancode);
  // known is still false here, which makes SdlDisplay::HandleKey drop the event.
  if (result.key == 0) return result;
  result.known = true;

  const auto code = static_cast<SDL_Scancode>(scancode);
  int32 byte = kNone;
  if (!IsModifier(code)) {
    byte = FixedByte(code);
    // The order matters: each step runs only if the one before found nothing.
    if (byte == kNone) byte = KeypadByte(code, (modifiers & KMOD_NUM) != 0);
    // A keypad key without a byte, the 5 with Num Lock off, ends as unmapped and is not tried
    // against the layout.
    if (byte == kNone && !IsKeypad(code)) byte = LayoutByte(keycode, modifiers);
  }
  if (byte == kNone) {
    // HandleKey drops repeats of this kind, so a held key without a byte is sent down once.
    result.what = down ? B_UNMAPPED_KEY_DOWN : B_UNMAPPED_KEY_UP;
    return result;
  }
  result.what = down ? B_KEY_DOWN : B_KEY_UP;
  // int8 is signed, so the lead byte 0xc3 is stored as -61; a reader has to cast it back to uint8
  // to compare it.
  result.byte = static_cast<int8>(static_cast<uint8>(byte));
  return result;
}

}  // namespace standin::sdl
