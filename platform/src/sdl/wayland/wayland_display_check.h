// Whether the Wayland display answers as a compositor, asked with
// libwayland itself before SDL is given it: SDL 2.26 waits for its first
// answers without a deadline, and goes on from a connection that closed or
// sent what is not Wayland to crash in SDL_Init. One connection, the
// registry and one round trip, each wait with a deadline of a few seconds;
// then the connection is closed, and SDL makes its own.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_DISPLAY_CHECK_H
#define QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_DISPLAY_CHECK_H

#include <string>

namespace standin::sdl {

// True where the compositor libwayland connects to (WAYLAND_DISPLAY, as a
// name in XDG_RUNTIME_DIR or an absolute path) answers in time with the
// globals SDL cannot start without (wl_compositor, wl_shm, and wl_seat for
// an SDL before 2.30); else false, and *why names the display and what
// went wrong, fit to follow the program's name. A socket handed over in
// WAYLAND_SOCKET is SDL's alone (a connection takes it for good): it is
// not checked.
bool WaylandDisplayAnswers(std::string* why);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_DISPLAY_CHECK_H
