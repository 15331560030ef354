// What the X server tells of the screen a window is on: the monitors (heads)
// it spans, and the refresh of the one under it. Asked of Xinerama and
// RandR directly, and only asked: SDL's own RandR displays are left off (see
// KeepSdlOffRandr), so nothing here or in SDL ever sets a mode. X11 only;
// elsewhere there is nothing to tell.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X11_X_SCREEN_H
#define QUORVANE_PLATFORM_SRC_SDL_X11_X_SCREEN_H

#include <SDL.h>

#include <vector>

namespace standin::sdl {

// Before SDL's video starts. SDL's RandR displays are the monitors of
// screen 0 and then of the others, all placed from 0,0, and SDL puts a new
// window on the one its place falls in: on a display of two X screens every
// window would go to screen 0. Its full-screen paths also set the monitor's
// mode. Without them SDL has one display, the default screen whole, which
// $DISPLAY names (":0.1" is screen 1), and no mode to set.
void KeepSdlOffRandr();

// The heads of the window's screen that the window covers whole, in the
// window's coordinates, first head first: a full-screen window or the root
// window on a screen of several monitors. Empty where it covers fewer than
// two, where the screen has no Xinerama heads, or for a window that is not
// an X11 one. A round trip to the server: ask when the window's size
// changes, not every frame.
std::vector<SDL_Rect> CoveredHeads(SDL_Window* window);

// Centres a window not yet shown on the first monitor of its screen (the
// primary one, which Xinerama and RandR list first), where the screen has
// several: SDL centres it on the whole screen, across the monitors' edge.
void CentreOnFirstMonitor(SDL_Window* window);

// The window's X11 id; 0 for a window of another window system.
unsigned long XWindowOf(SDL_Window* window);

// The refresh of the monitor under the window's centre (else the screen's
// first lit one), in Hz; 0 where RandR does not tell it.
int MonitorRefresh(SDL_Window* window);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X11_X_SCREEN_H
