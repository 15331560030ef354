#include "sdl/foreign_window.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef QUORVANE_WITH_X11
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace standin::sdl {

namespace {

std::atomic<unsigned long> gWatched{0};
std::atomic<bool> gLost{false};

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

}  // namespace

#ifdef QUORVANE_WITH_X11

namespace {

std::atomic<bool> gProbeFailed{false};

int ProbeHandler(Display*, XErrorEvent*) {
  gProbeFailed = true;
  return 0;
}

bool WindowIsGone(const XErrorEvent& error) {
  return error.resourceid == gWatched.load() &&
         (error.error_code == BadWindow || error.error_code == BadDrawable);
}

int WatchHandler(Display* display, XErrorEvent* error) {
  if (WindowIsGone(*error)) {
    gLost = true;
    return 0;
  }
  // Xlib's own handler would end the process too, in several lines.
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "quorvane: the X server refused a request (%s, request %d.%d)\n", text,
               error->request_code, error->minor_code);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

unsigned long FindForeignWindow(const DesktopOptions& options, std::string* why) {
  if (options.foreignWindow == 0 && !options.rootWindow) return 0;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    *why = "DISPLAY is not set, and the window is an X11 one";
    return 0;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    *why = std::string("cannot open the X display ") + name;
    return 0;
  }
  unsigned long window = options.foreignWindow;
  if (window == 0) window = DefaultRootWindow(display);
  // No other thread uses Xlib yet, so the process-wide handler can be
  // borrowed for the one question.
  gProbeFailed = false;
  XErrorHandler previous = XSetErrorHandler(ProbeHandler);
  XWindowAttributes attributes;
  const Status known = XGetWindowAttributes(display, window, &attributes);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (known == 0 || gProbeFailed) {
    *why = "there is no window " + Hex(window) + " on the X display " + name;
    return 0;
  }
  return window;
}

void WatchForeignWindow(unsigned long window) {
  gWatched = window;
  gLost = false;
  XSetErrorHandler(WatchHandler);
}

#else

unsigned long FindForeignWindow(const DesktopOptions& options, std::string* why) {
  if (options.foreignWindow == 0 && !options.rootWindow) return 0;
  *why = "this build cannot draw into X11 windows (built without libx11-dev)";
  return 0;
}

void WatchForeignWindow(unsigned long window) { gWatched = window; }

#endif

bool TakeForeignWindowLoss() { return gLost.exchange(false); }

}  // namespace standin::sdl
