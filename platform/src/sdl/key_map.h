// SDL's keys as the platform's key messages: raw key codes of the standard
// PC key map, and the character byte of the keys that type one. A pure
// function, kept free of SDL's headers: the numbers are SDL's own values of
// SDL_Scancode, SDL_Keycode and SDL_Keymod.
#ifndef QUORVANE_PLATFORM_SRC_SDL_KEY_MAP_H
#define QUORVANE_PLATFORM_SRC_SDL_KEY_MAP_H

#include <SupportDefs.h>

namespace standin::sdl {

struct PlatformKey {
  bool known = false;  // false: the key has no raw code, and nothing is sent
  uint32 what = 0;     // B_KEY_DOWN, B_KEY_UP, B_UNMAPPED_KEY_DOWN or B_UNMAPPED_KEY_UP
  int32 key = 0;       // the raw key code
  int8 byte = 0;       // the character, for the mapped kinds
};

// The raw key code of a physical key, 0 where the PC key map has none.
int32 RawKeyCode(int32 scancode);

PlatformKey PlatformKeyFor(int32 scancode, int32 keycode, uint16 modifiers, bool down);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_KEY_MAP_H
