// Message codes the system defines.
#ifndef QUORVANE_PLATFORM_INCLUDE_APPDEFS_H
#define QUORVANE_PLATFORM_INCLUDE_APPDEFS_H

#include <SupportDefs.h>

enum : uint32 {
  B_KEY_DOWN = _four_char_code('_', 'K', 'Y', 'D'),
  B_KEY_UP = _four_char_code('_', 'K', 'Y', 'U'),
  B_UNMAPPED_KEY_DOWN = _four_char_code('_', 'U', 'K', 'D'),
  B_UNMAPPED_KEY_UP = _four_char_code('_', 'U', 'K', 'U'),
  B_QUIT_REQUESTED = _four_char_code('_', 'Q', 'R', 'Q'),
  // The pointer, in the window's coordinates: floats "x" and "y"; the
  // buttons held as int32 "buttons".
  B_MOUSE_DOWN = _four_char_code('_', 'M', 'D', 'N'),
  B_MOUSE_MOVED = _four_char_code('_', 'M', 'M', 'V'),
  B_MOUSE_UP = _four_char_code('_', 'M', 'U', 'P'),
};

#endif  // QUORVANE_PLATFORM_INCLUDE_APPDEFS_H
