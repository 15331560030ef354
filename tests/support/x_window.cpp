#include "support/x_window.h"

#include <cstdio>

#ifdef QUORVANE_TESTS_WITH_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace desktop_test {

#ifdef QUORVANE_TESTS_WITH_X11

XWindow::XWindow(const std::string& display, int width, int height, long background) {
  ::Display* server = XOpenDisplay(display.c_str());
  if (server == nullptr) return;
  server_ = server;
  window_ = XCreateSimpleWindow(server, DefaultRootWindow(server), 0, 0, width, height, 0, 0,
                                background == kNoBackground ? 0 : background);
  if (background == kNoBackground) XSetWindowBackgroundPixmap(server, window_, None);
  // Marked full screen, as XScreenSaver marks the windows it hands its hacks.
  Atom fullScreen = XInternAtom(server, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(server, window_, XInternAtom(server, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&fullScreen), 1);
  XMapWindow(server, window_);
  XSync(server, False);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window_);
  id_ = id;
}

XWindow::~XWindow() {
  Destroy();
  if (server_ != nullptr) XCloseDisplay(static_cast<::Display*>(server_));
}

// Clearing window_ makes a second call harmless, including the one from the destructor.
void XWindow::Destroy() {
  if (server_ == nullptr || window_ == 0) return;
  XDestroyWindow(static_cast<::Display*>(server_), window_);
  XSync(static_cast<::Display*>(server_), False);
  window_ = 0;
}

void XWindow::Resize(int width, int height) {
  if (server_ == nullptr || window_ == 0) return;
  XResizeWindow(static_cast<::Display*>(server_), window_, width, height);
  XSync(static_cast<::Display*>(server_), False);
}

bool XWindow::Watched() const {
  XWindowAttributes attributes;
  if (server_ == nullptr || window_ == 0 ||
      XGetWindowAttributes(static_cast<::Display*>(server_), window_, &attributes) == 0) {
    return false;
  }
  // The first mask joins what all clients selected, the second is this connection's own, so what
  // remains was asked for by others.
  return (attributes.all_event_masks & ~attributes.your_event_mask) != 0;
}

#else

XWindow::XWindow(const std::string& /*display*/, int /*width*/, int /*height*/,
                 long /*background*/) {}
XWindow::~XWindow() {}
void XWindow::Destroy() {}
void XWindow::Resize(int /*width*/, int /*height*/) {}
bool XWindow::Watched() const { return false; }

#endif

}  // namespace desktop_test
