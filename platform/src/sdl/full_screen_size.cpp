#include "sdl/full_screen_size.h"

#include <SDL_syswm.h>

namespace standin::sdl {

#if defined(QUORVANE_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool X11Window(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return SDL_GetWindowWMInfo(window, info) == SDL_TRUE && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

void FullScreenSize::Follow(WindowWatch* watch, SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Window(window, &info)) return;
  // The watch's connection opens $DISPLAY, as SDL's did; its root is the
  // screen the window fills.
  watch->Watch(DefaultRootWindow(info.info.x11.display), true);
  fWatch = watch;
  fWindow = window;
  SDL_GetWindowSize(window, &fWidth, &fHeight);
}

bool FullScreenSize::Update() {
  if (fWatch == nullptr) return false;
  int width = -1, height = -1;
  bool exposed = false;  // the root's exposures are nothing to the window
  fWatch->TakeFollowed(&width, &height, &exposed);
  if (width <= 0 || height <= 0 || (width == fWidth && height == fHeight)) return false;
  SDL_SysWMinfo info;
  if (!X11Window(fWindow, &info)) return false;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, 0, 0,
                    static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(info.info.x11.display);
  fWidth = width;
  fHeight = height;
  return true;
}

#else

void FullScreenSize::Follow(WindowWatch* /*watch*/, SDL_Window* /*window*/) {}

bool FullScreenSize::Update() { return false; }

#endif

}  // namespace standin::sdl
