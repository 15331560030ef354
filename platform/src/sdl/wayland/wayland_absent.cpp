// A build without wayland-client (libwayland-dev not found, or
// QUORVANE_WITH_WAYLAND off): no window has buffers of the compositor's
// shared memory, and the next way of showing the pictures is taken.
#include "sdl/wayland/wayland_buffer_sink.h"
#include "sdl/wayland/wayland_outputs_sink.h"

namespace standin::sdl {

std::unique_ptr<PictureSink> WaylandBufferSink::For(SDL_Window*) { return nullptr; }

std::unique_ptr<PictureSink> ConnectWaylandOutputs() { return nullptr; }

}  // namespace standin::sdl
