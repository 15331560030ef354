// What the process makes of X errors and of losing the X server, in place of
// Xlib's own report of several lines and exit: what cannot be gone on from
// is the host's to end the process for, in its words, and the errors
// that come of a watched window's going (its owner may destroy it at any
// moment, even while the display is starting) are that window's loss.
// X11 only; a build without Xlib has nothing to handle.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X_ERRORS_H
#define QUORVANE_PLATFORM_SRC_SDL_X_ERRORS_H

#include <string>

namespace standin::sdl {

// Puts the process's handlers in place. Call it before SDL's video starts,
// since SDL keeps the handler it finds and puts it back when it quits, so
// that the errors of its last requests come here too; and again once it has
// started, in place of SDL's own, which asks the server more from inside
// the handler and hangs when the window has gone.
void HandleXErrors();

// From now on an error about `window` on $DISPLAY means it has gone: the
// other program's window drawn into, or one of the process's own that
// another program may destroy too. So may an error about anything else
// mean it, until the windows are seen to be there.
void WatchForLoss(unsigned long window);

// While `window` is being started on (0: none is), its going ends the
// process at once, from the handler, with the line WentAwayWhileStarting
// gives: SDL goes on with the answers it asked the server for, and for a
// window that has gone those were never filled in.
void EndOnLossWhileStarting(unsigned long window);
std::string WentAwayWhileStarting(unsigned long window);

// An error that may have come of a watched window's going is looked into,
// outside Xlib's handler: a window has gone, or, if all are still there,
// the error was a fault of its own and the process ends.
void LookIntoKeptError();

// Whether the watched window has gone, once a kept error is looked into;
// TakeWindowLoss answers true once only.
bool WindowGone(unsigned long window);
bool TakeWindowLoss(unsigned long window);

// Whether `window` (0 for the root window) is on the X display named, asked
// on a connection of its own once HandleXErrors has been called: the
// window's id, or 0 with *why in a few words.
unsigned long WindowOnDisplay(const char* display, unsigned long window, std::string* why);

// The host's end for a fault the display cannot go on from, which never
// returns (standin::OnDisplayFault).
[[noreturn]] void EndOnXTrouble(const std::string& line);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X_ERRORS_H
