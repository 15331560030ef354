// What the process makes of X errors and of losing the X server, in place of
// Xlib's own report of several lines and exit: what cannot be gone on from
// is the host's to end the process for, in its words, and the errors that
// may come while a watched window is going (its owner may destroy it at
// any moment, even while the display is starting) are no fault; the window
// watch learns of its going (see window_watch.h). X11 only; a build
// without Xlib has nothing to handle.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X11_X_ERRORS_H
#define QUORVANE_PLATFORM_SRC_SDL_X11_X_ERRORS_H

#include <string>

namespace standin::sdl {

// Puts the process's handlers in place. Call it before SDL's video starts,
// since SDL keeps the handler it finds and puts it back when it quits, so
// that the errors of its last requests come here too; and again once it has
// started, in place of SDL's own, which asks the server more from inside
// the handler and hangs when the window has gone.
void HandleXErrors();

// "the window 0x... went away while starting".
std::string WentAwayWhileStarting(unsigned long window);

// The host's end for a fault the display cannot go on from, which never
// returns (standin::OnDisplayFault).
[[noreturn]] void EndOnXTrouble(const std::string& line);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X11_X_ERRORS_H
