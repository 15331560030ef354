// A build without wayland-client (libwayland-dev not found, or
// QUORVANE_WITH_WAYLAND off): no window has buffers of the compositor's
// shared memory, and SDL's window surface or a renderer shows the picture.
#include "sdl/wayland/wayland_shm_picture.h"

namespace standin::sdl {

struct WaylandShmPicture::Wayland {};
struct WaylandShmPicture::Buffer {};

std::unique_ptr<WaylandShmPicture> WaylandShmPicture::ForWindow(SDL_Window*) { return nullptr; }
WaylandShmPicture::~WaylandShmPicture() = default;
bool WaylandShmPicture::ReadyForFrame() { return false; }
SDL_Surface* WaylandShmPicture::TakeBuffer(int, int, int*, bool*) { return nullptr; }
void WaylandShmPicture::Commit(const std::vector<SDL_Rect>&) {}
void WaylandShmPicture::Forget() {}
bool WaylandShmPicture::FrameAsked() const { return false; }

}  // namespace standin::sdl
