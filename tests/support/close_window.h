// Closing a window as a window manager's close button does: the ICCCM's
// WM_DELETE_WINDOW, sent to the window itself. The tests' desktops have no
// window manager, and the X tools they use send no such message.
#ifndef QUORVANE_TESTS_SUPPORT_CLOSE_WINDOW_H
#define QUORVANE_TESTS_SUPPORT_CLOSE_WINDOW_H

#include <string>

#include "support/x11_client.h"

namespace desktop_test {

// Asks the window ("0x..." or decimal) on that X display to close; returns
// once the server has handed the request on. False when the display cannot
// be reached. The window must be there: Xlib ends the program on a request
// for one that is not, as it would for any X client.
bool AskToClose(const std::string& display, const std::string& window);

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_CLOSE_WINDOW_H
