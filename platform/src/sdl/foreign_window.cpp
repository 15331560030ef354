#include "sdl/foreign_window.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

#include "sdl/x_errors.h"

namespace standin::sdl {

namespace {

unsigned long gForeign = 0;

// Waits until the server has answered every request SDL has sent for the
// window, so that their errors have all come to the handler.
void Settle(SDL_Window* drawing) {
#if defined(QUORVANE_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (drawing == nullptr || SDL_GetWindowWMInfo(drawing, &info) != SDL_TRUE) return;
  if (info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
#else
  (void)drawing;
#endif
}

}  // namespace

unsigned long FindForeignWindow(const DesktopOptions& options, std::string* why) {
  if (options.foreignWindow == 0 && !options.rootWindow) return 0;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    *why = "DISPLAY is not set, and the window is an X11 one";
    return 0;
  }
  return WindowOnDisplay(name, options.foreignWindow, why);
}

void WatchForeignWindow(unsigned long window) {
  gForeign = window;
  WatchForLoss(window);
  EndOnLossWhileStarting(window);
}

void WatchOwnWindow(unsigned long window) { WatchForLoss(window); }

bool TakeOwnWindowLoss(unsigned long window) { return TakeWindowLoss(window); }

void EndIfForeignWindowWentAway(unsigned long window, SDL_Window* drawing, bool made) {
  Settle(drawing);
  bool gone = WindowGone(window);
  // SDL's own handlers, which it sets around some of its requests, may have
  // taken the window's errors; a start that failed asks after it.
  if (!gone && !made) {
    std::string why;
    gone = WindowOnDisplay(std::getenv("DISPLAY"), window, &why) == 0;
  }
  if (gone) EndOnXTrouble(WentAwayWhileStarting(window));
  EndOnLossWhileStarting(0);
}

bool TakeForeignWindowLoss() { return TakeWindowLoss(gForeign); }

}  // namespace standin::sdl
