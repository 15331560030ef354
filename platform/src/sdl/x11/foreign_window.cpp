#include "sdl/x11/foreign_window.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

#include "sdl/x11/x_errors.h"

namespace standin::sdl {

namespace {

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// Waits until the server has answered every request SDL has sent for the
// window, so that their errors have all come to the handler.
void Settle(SDL_Window* drawing) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (drawing == nullptr || SDL_GetWindowWMInfo(drawing, &info) != SDL_TRUE) return;
  if (info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
}

}  // namespace

unsigned long FindForeignWindow(const DesktopOptions& options, WindowWatch* watch,
                                std::string* why) {
  if (options.foreignWindow == 0 && !options.rootWindow) return 0;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    *why = "DISPLAY is not set, and the window is an X11 one";
    return 0;
  }
  if (!watch->Open(name, why)) return 0;
  const unsigned long window = options.foreignWindow != 0 ? options.foreignWindow : watch->Root();
  // Watched before SDL takes it: its DestroyNotify comes whenever it goes.
  watch->Watch(window, true);
  if (watch->Gone(window)) {
    *why = "there is no window " + Hex(window) + " on the X display " + name;
    return 0;
  }
  watch->EndOnLossWhileStarting(window);
  return window;
}

void EndIfForeignWindowWentAway(WindowWatch* watch, unsigned long window, SDL_Window* drawing) {
  Settle(drawing);
  // SDL's own handlers, which it sets around some of its requests, may have
  // taken the window's errors; its DestroyNotify has come to the watch all
  // the same, sent before the errors were.
  watch->Sync();
  if (watch->Gone(window)) EndOnXTrouble(WentAwayWhileStarting(window));
  watch->EndOnLossWhileStarting(0);
}

void ForeignWindowSize::Follow(WindowWatch* watch, unsigned long window, SDL_Window* drawing) {
  fWatch = watch;
  fWindow = window;
  fDrawing = drawing;
  // The watch has selected the window's events since before SDL took it:
  // a change after SDL read its size is still to be taken.
  SDL_GetWindowSize(drawing, &fWidth, &fHeight);
}

bool ForeignWindowSize::Update() {
  if (fWatch == nullptr) return false;
  int width = -1, height = -1;
  bool lost = false;
  fWatch->TakeFollowed(&width, &height, &lost);
  if (width < 0 || (width == fWidth && height == fHeight)) return lost;
  TellSdl(width, height);
  return true;
}

void ForeignWindowSize::TellSdl(int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(fDrawing, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XEvent told{};
  XConfigureEvent& configure = told.xconfigure;
  configure.type = ConfigureNotify;
  // Sent, as a window manager's is: SDL then takes its place as it stands
  // rather than asking the server where the window's parent is.
  configure.send_event = True;
  configure.display = info.info.x11.display;
  configure.event = fWindow;
  configure.window = fWindow;
  SDL_GetWindowPosition(fDrawing, &configure.x, &configure.y);
  configure.width = width;
  configure.height = height;
  XPutBackEvent(info.info.x11.display, &told);
  fWidth = width;
  fHeight = height;
}

}  // namespace standin::sdl
