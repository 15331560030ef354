/*
 * Sends the close request over a short-lived X connection of its own, separate from the one the
 * window's program uses; built without QUORVANE_TESTS_WITH_X11, it reports false and does nothing.
 */
#include "support/close_window.h"

#include <exception>
#include <string>

#ifdef QUORVANE_TESTS_WITH_X11
#include <X11/Xlib.h>
#endif

namespace desktop_test {

#ifdef QUORVANE_TESTS_WITH_X11

bool AskToClose(const std::string& display, const std::string& window) {
  unsigned long id = 0;
  try {
    // Base 0 accepts both "0x1e00007" and plain decimal; text that is no number throws and ends as
    // false.
    id = std::stoul(window, nullptr, 0);
  } catch (const std::exception&) {
    return false;
  }
  ::Display* server = XOpenDisplay(display.c_str());
  if (server == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(server, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(server, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(server, id, False, NoEventMask, &event) != 0;
  // XSendEvent only queues the request; this waits until the server has processed it.
  XSync(server, False);
  XCloseDisplay(server);
  return sent;
}

#else

bool AskToClose(const std::string& /*display*/, const std::string& /*window*/) { return false; }

#endif

}  // namespace desktop_test
