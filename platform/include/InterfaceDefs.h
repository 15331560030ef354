// Key codes and other constants of the interface kit.
#ifndef QUORVANE_PLATFORM_INCLUDE_INTERFACEDEFS_H
#define QUORVANE_PLATFORM_INCLUDE_INTERFACEDEFS_H

#include <SupportDefs.h>

// The bytes of the keys that type no character.
enum {
  B_BACKSPACE = 0x08,
  B_TAB = 0x09,
  B_ENTER = 0x0a,
  B_SPACE = 0x20,
  B_ESCAPE = 0x1b,
  B_LEFT_ARROW = 0x1c,
  B_RIGHT_ARROW = 0x1d,
  B_UP_ARROW = 0x1e,
  B_DOWN_ARROW = 0x1f,
  B_HOME = 0x01,
  B_END = 0x04,
  B_PAGE_UP = 0x0b,
  B_PAGE_DOWN = 0x0c,
};

// The modifier keys held, in a key message's "modifiers" field.
enum : uint32 {
  B_SHIFT_KEY = 0x00000001,
};

// Where the pointer is, for BView::MouseMoved.
enum {
  B_ENTERED_VIEW = 0,
  B_INSIDE_VIEW = 1,
  B_EXITED_VIEW = 2,
  B_OUTSIDE_VIEW = 3,
};

#endif  // QUORVANE_PLATFORM_INCLUDE_INTERFACEDEFS_H
