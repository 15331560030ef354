// A build without wayland-client (libwayland-dev not found, or
// QUORVANE_WITH_WAYLAND off): no window has buffers of the compositor's
// shared memory, and the next way of showing the pictures is taken; what
// becomes of SDL's own connection to a compositor is SDL's to tell.
#include "backend/display_end.h"
#include "sdl/wayland/wayland_buffer_sink.h"
#include "sdl/wayland/wayland_display_check.h"
#include "sdl/wayland/wayland_loss.h"
#include "sdl/wayland/wayland_outputs_sink.h"

namespace standin::sdl {

std::unique_ptr<PictureSink> WaylandBufferSink::For(SDL_Window*) { return nullptr; }

// Nothing to ask the compositor with: SDL's driver asks it itself.
bool WaylandDisplayAnswers(std::string*) { return true; }
void EndOnWaylandTrouble(wl_display*) { TellDisplayFault(LostWaylandDisplay()); }
void EndIfWaylandDisplayFailed(SDL_Window*) {}
std::unique_ptr<PictureSink> ConnectWaylandOutputs() { return nullptr; }

}  // namespace standin::sdl
