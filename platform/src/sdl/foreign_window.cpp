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

#if defined(QUORVANE_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)

ForeignWindowSize::~ForeignWindowSize() {
  if (fServer != nullptr) XCloseDisplay(static_cast<Display*>(fServer));
}

void ForeignWindowSize::Follow(unsigned long window, SDL_Window* drawing) {
  Display* server = XOpenDisplay(std::getenv("DISPLAY"));
  if (server == nullptr) return;
  fServer = server;
  fWindow = window;
  fDrawing = drawing;
  SDL_GetWindowSize(drawing, &fWidth, &fHeight);
  // Errors about the window, should it go meanwhile, are its loss, as on
  // SDL's connection.
  XSelectInput(server, window, StructureNotifyMask | ExposureMask);
  // A change between SDL's taking the window and the selection above came
  // to nobody: the size is asked for once more.
  XWindowAttributes now;
  if (XGetWindowAttributes(server, window, &now) != 0 &&
      (now.width != fWidth || now.height != fHeight)) {
    TellSdl(now.width, now.height);
  }
}

bool ForeignWindowSize::Update() {
  auto* server = static_cast<Display*>(fServer);
  if (server == nullptr) return false;
  bool lost = false;
  int width = fWidth, height = fHeight;
  while (XPending(server) > 0) {
    XEvent event;
    XNextEvent(server, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == fWindow) {
      width = event.xconfigure.width;
      height = event.xconfigure.height;
    } else if (event.type == Expose) {
      lost = true;
    }
  }
  if (width == fWidth && height == fHeight) return lost;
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

#else

ForeignWindowSize::~ForeignWindowSize() {}

void ForeignWindowSize::Follow(unsigned long /*window*/, SDL_Window* /*drawing*/) {}

bool ForeignWindowSize::Update() { return false; }

void ForeignWindowSize::TellSdl(int /*width*/, int /*height*/) {}

#endif

}  // namespace standin::sdl
