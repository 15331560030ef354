// What the process makes of a connection to the compositor that has
// failed: the compositor gone (killed, crashed, its socket closed) or a
// request of ours refused. Nothing can go on from either, so the host ends
// the process in its words, as for a lost X server: one line, status 1.
// Every connection of the program's to a compositor (SDL's, our own) tells
// its failure here, so that a lost compositor reads the same everywhere.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_LOSS_H
#define QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_LOSS_H

#include <SDL.h>

#include <cstdlib>
#include <string>

struct wl_display;

namespace standin::sdl {

// The display as libwayland finds it: WAYLAND_DISPLAY (a name in
// XDG_RUNTIME_DIR or an absolute path), "wayland-0" where it is unset.
// Here, not in a source file, so that a build without wayland-client
// tells a loss in the same words.
inline std::string WaylandDisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr ? name : "wayland-0";
}

// "lost the connection to the Wayland display NAME", as the X server's
// loss is told.
inline std::string LostWaylandDisplay() {
  return "lost the connection to the Wayland display " + WaylandDisplayName();
}

// The host's end for a connection whose error is set (wl_display_get_error),
// which never returns (standin::OnDisplayFault): the loss above, or the
// compositor's refusal of a request, naming the object.
[[noreturn]] void EndOnWaylandTrouble(wl_display* display);

// The same where SDL's own connection, the one `window` is shown through,
// has failed; nothing where it has not or the window is not on Wayland.
// SDL tells a failed connection as a quit, which is no window closed.
void EndIfWaylandDisplayFailed(SDL_Window* window);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_LOSS_H
