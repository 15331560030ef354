// A full-screen window of the display's own kept the size of its screen as
// the screen's size changes (xrandr -s, a monitor turned, added or taken
// away). SDL's RandR is kept off (KeepSdlOffRandr), so SDL learns of no
// such change, and without a window manager to make the window full screen
// again it would keep the size the screen had when the run began, part of
// the picture off the screen. The server tells of the change with the root
// window's ConfigureNotify, which comes to the window watch's connection;
// the window is then moved and sized to cover the screen, and SDL hears of
// its new size from the server as of any other, so the picture is fitted
// to it as to a resized window. X11 only; used on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X11_FULL_SCREEN_SIZE_H
#define QUORVANE_PLATFORM_SRC_SDL_X11_FULL_SCREEN_SIZE_H

#include <SDL.h>

#include "sdl/x11/window_watch.h"

namespace standin::sdl {

class FullScreenSize {
 public:
  // From now on the root window of the window's screen is followed; nothing
  // is for a window that is not an X11 one.
  void Follow(WindowWatch* watch, SDL_Window* window);
  // Gives the window the screen's size when that has changed since last
  // asked; true when it did. Call it once the watch has taken its events,
  // before SDL's are pumped.
  bool Update();

 private:
  WindowWatch* fWatch = nullptr;
  SDL_Window* fWindow = nullptr;
  // The screen's size as last given to the window.
  int fWidth = -1;
  int fHeight = -1;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X11_FULL_SCREEN_SIZE_H
