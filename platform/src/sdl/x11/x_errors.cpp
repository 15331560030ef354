#include "sdl/x11/x_errors.h"

#include <cstdio>

#include <X11/Xlib.h>

#include "backend/display_end.h"
#include "sdl/x11/x_error_meaning.h"

namespace standin::sdl {

std::string WentAwayWhileStarting(unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  return std::string("the window ") + id + " went away while starting";
}

void EndOnXTrouble(const std::string& line) { TellDisplayFault(line); }

namespace {

std::string Refused(Display* display, const XErrorEvent& error) {
  char text[160] = "";
  XGetErrorText(display, error.error_code, text, sizeof text);
  char line[256];
  std::snprintf(line, sizeof line, "the X server refused a request (%s, request %d.%d)", text,
                error.request_code, error.minor_code);
  return line;
}

// Xlib's handler may make no requests on the connection it is called for,
// so nothing here asks the server anything.
int OnError(Display* display, XErrorEvent* error) {
  const std::string refused = Refused(display, *error);
  const bool aboutAWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  switch (MeaningOfXError(display, error->resourceid, aboutAWindow, refused)) {
    case XErrorMeaning::kFault:
      EndOnXTrouble(refused);
    case XErrorMeaning::kStartingWindowGone:
      EndOnXTrouble(WentAwayWhileStarting(error->resourceid));
    case XErrorMeaning::kWatchedWindow:
    case XErrorMeaning::kKept:
    case XErrorMeaning::kOwnConnection:
      break;
  }
  return 0;
}

// Xlib ends the process once this returns: nothing can go on without the
// server.
int OnLostServer(Display* display) {
  EndOnXTrouble(std::string("lost the connection to the X display ") + DisplayString(display));
}

}  // namespace

void HandleXErrors() {
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnLostServer);
}

}  // namespace standin::sdl
