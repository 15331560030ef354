#include "sdl/x11/full_screen_size.h"

#include <SDL_syswm.h>

namespace standin::sdl {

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
  int heardWidth = -1, heardHeight = -1;
  bool exposed = false;  // the root's exposures are nothing to the window
  fWatch->TakeFollowed(&heardWidth, &heardHeight, &exposed);
  if (heardWidth < 0) return false;
  // The root's size is asked of the server as it stands now rather than
  // taken from the event: a server may tell of more than one size on the
  // way to the last (Xephyr's Xinerama first tells of its first head's).
  SDL_SysWMinfo info;
  if (!X11Window(fWindow, &info)) return false;
  Display* server = info.info.x11.display;
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(server, DefaultRootWindow(server), &root, &x, &y, &width, &height, &border,
                    &depth) ||
      width == 0 || height == 0) {
    return false;
  }
  if (static_cast<int>(width) == fWidth && static_cast<int>(height) == fHeight) return false;
  XMoveResizeWindow(server, info.info.x11.window, 0, 0, width, height);
  XFlush(server);
  fWidth = static_cast<int>(width);
  fHeight = static_cast<int>(height);
  return true;
}

}  // namespace standin::sdl
