// A window of another program to draw into, as XScreenSaver hands one to
// its hacks (or the root window): found and checked before SDL takes it,
// and watched while it is drawn into, since its owner may destroy it at any
// moment. X11 only; used on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_FOREIGN_WINDOW_H
#define QUORVANE_PLATFORM_SRC_SDL_FOREIGN_WINDOW_H

#include <SupportDefs.h>

#include <standin/Backend.h>

#include <string>

namespace standin::sdl {

// The X11 id of the window the options ask for (the given one, or the root
// window of the default screen), once it has been seen to exist on
// $DISPLAY. 0 when they ask for none, or, with *why in a few words, when it
// cannot be had.
unsigned long FindForeignWindow(const DesktopOptions& options, std::string* why);

// From now on an X error about `window` means its owner has destroyed it;
// any other X error ends the process with status 1 after one line on
// standard error. Call it once SDL's video has started, whose own handler
// it replaces.
void WatchForeignWindow(unsigned long window);

// True once, the first time after the watched window has gone.
bool TakeForeignWindowLoss();

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_FOREIGN_WINDOW_H
