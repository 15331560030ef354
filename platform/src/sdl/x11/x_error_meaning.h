// What an X error means to this program, asked by the process's error
// handler (x_errors.h) for every error that reaches it, on any connection:
// an error on a connection that hears its own (the MIT-SHM pictures') is
// that connection's failure, which it falls back from; anything else is
// what the window watch makes of it (see window_watch.h). Xlib calls the
// handler from inside its reads, on the thread reading, and it may make no
// request: nothing here asks the server anything.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X11_X_ERROR_MEANING_H
#define QUORVANE_PLATFORM_SRC_SDL_X11_X_ERROR_MEANING_H

#include <string>

namespace standin::sdl {

enum class XErrorMeaning {
  kFault,               // none could come of a window's going: the process ends
  kWatchedWindow,       // about a watched window, which may be going: no fault
  kStartingWindowGone,  // the window being started on has gone: the process ends
  kKept,                // looked into by LookIntoKeptError
  kOwnConnection,       // on a connection that hears its own errors: its failure
};

// The error `refused` (in words) on the connection `display` (Xlib's
// Display), about `resource`, a window or drawable where `aboutAWindow`.
XErrorMeaning MeaningOfXError(const void* display, unsigned long resource, bool aboutAWindow,
                              const std::string& refused);

// From now on every error on `display` is its own: *failed is set, and the
// handler goes on. Until ForgetOwnXErrors, before the connection closes.
void HearOwnXErrors(const void* display, bool* failed);
void ForgetOwnXErrors(const void* display);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X11_X_ERROR_MEANING_H
