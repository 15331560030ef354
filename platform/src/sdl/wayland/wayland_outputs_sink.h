// A full-screen run's pictures on a Wayland desktop: a connection of the
// saver's own to the compositor, with a surface of its own on every output,
// drawn into in shared memory (wl_shm), so that no SDL window is made (SDL
// 2.26 loads EGL and the GL driver for every window it makes on Wayland) and
// every output is covered, not the one the compositor would put a single
// window on. Where the compositor has the layer shell (wlroots' compositors,
// KWin) each surface is in the overlay layer, over panels and other
// windows, and takes the keyboard; elsewhere it is a toplevel set full
// screen on its output. Each output is drawn only when its compositor asks
// for a frame, so one it does not show costs nothing. Its keys come back as
// SDL's key events, which the display handles as any others. Seen by the SDL
// side, which reaches the connection through it alone: no wayland-client
// header is included here. Used on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_OUTPUTS_SINK_H
#define QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_OUTPUTS_SINK_H

#include <memory>

#include "sdl/picture_sink.h"

namespace standin::sdl {

// The sink of the saver's own surfaces, connected to the compositor that
// WAYLAND_DISPLAY names; none where it cannot be had (no compositor to
// connect to, no wl_shm, neither the layer shell nor xdg-shell), and the
// full-screen run then takes an SDL window as before. Once made, a lost
// connection ends the process in one line.
std::unique_ptr<PictureSink> ConnectWaylandOutputs();

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_OUTPUTS_SINK_H
