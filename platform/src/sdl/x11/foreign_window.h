// A window of another program to draw into, as XScreenSaver hands one to
// its hacks (or the root window): found, checked and watched before SDL
// takes it, since its owner may destroy it at any moment. X11 only; used
// on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X11_FOREIGN_WINDOW_H
#define QUORVANE_PLATFORM_SRC_SDL_X11_FOREIGN_WINDOW_H

#include <SDL.h>

#include <standin/Backend.h>

#include <string>

#include "sdl/x11/window_watch.h"

namespace standin::sdl {

// The X11 id of the window the options ask for (the given one, or the root
// window of the default screen), once it has been seen to exist on
// $DISPLAY: watched by `watch` from then on, and its going while the
// display starts on it the end of the process. 0 when they ask for none,
// or, with *why in a few words, when it cannot be had. Call it once the
// process handles X errors (HandleXErrors).
unsigned long FindForeignWindow(const DesktopOptions& options, WindowWatch* watch,
                                std::string* why);

// For the end of the display's start, once SDL has tried to take the
// window (`drawing`, null if it could not): if the window has gone
// meanwhile, the process ends with one line and status 1, since there is
// nothing to draw into and nobody has a run to end yet.
void EndIfForeignWindowWentAway(WindowWatch* watch, unsigned long window, SDL_Window* drawing);

// The size the window's owner gives it, as it changes (XScreenSaver's
// preview pane, a window manager's resize). SDL reads a foreign window's
// size once, when it takes the window, and selects no events on it; asked
// for on SDL's own connection, every change would have SDL look up the
// window's parent, which the root window has none of. So the changes come
// to the window watch's connection, and SDL is told the last of them as a
// window manager tells a window, by a synthetic ConfigureNotify: its window
// surface is then made anew at the new size.
class ForeignWindowSize {
 public:
  ForeignWindowSize() = default;
  ForeignWindowSize(const ForeignWindowSize&) = delete;
  ForeignWindowSize& operator=(const ForeignWindowSize&) = delete;

  // Starts following `window`, which SDL has taken as `drawing` and
  // `watch` follows.
  void Follow(WindowWatch* watch, unsigned long window, SDL_Window* drawing);
  // Hands SDL the window's size when it has changed since SDL last heard,
  // for the events it pumps next, from what the watch has taken. True when
  // the window system has lost what the window showed (resized or
  // exposed): it is to be drawn whole again.
  bool Update();

 private:
  void TellSdl(int width, int height);

  WindowWatch* fWatch = nullptr;
  unsigned long fWindow = 0;
  SDL_Window* fDrawing = nullptr;
  // The size SDL was last told, or took.
  int fWidth = 0;
  int fHeight = 0;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X11_FOREIGN_WINDOW_H
