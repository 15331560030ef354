#include "sdl/wayland/wayland_shm_picture.h"

// SDL's window information without its X11 part, which would bring in
// Xlib: Xlib is the x11 layer's alone. The union of the window systems'
// parts is padded to 64 bytes whichever are declared, so the information
// SDL fills in is laid out the same.
#include <SDL.h>
#undef SDL_VIDEO_DRIVER_X11
#include <SDL_syswm.h>

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

#include "sdl/wayland/shm_buffer.h"
#include "sdl/wayland/wayland_loss.h"

namespace standin::sdl {

namespace {

// The compositor's globals that the picture binds, on its own queue.
struct Globals {
  wl_shm* shm = nullptr;
  wl_compositor* compositor = nullptr;
};

}  // namespace

struct WaylandShmPicture::Wayland {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  // The display and the window's surface as proxies whose replies and
  // events come to `queue`: the surface's own proxy is SDL's, on its queue.
  wl_display* displayWrapper = nullptr;
  wl_surface* surface = nullptr;
  wl_registry* registry = nullptr;
  Globals globals;
  wl_callback* frame = nullptr;
  // The size the surface was last said to be opaque at.
  int opaqueWidth = 0;
  int opaqueHeight = 0;
  bool frameAsked = true;

  ~Wayland() {
    if (frame != nullptr) wl_callback_destroy(frame);
    if (globals.shm != nullptr) wl_shm_destroy(globals.shm);
    if (globals.compositor != nullptr) wl_compositor_destroy(globals.compositor);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (surface != nullptr) wl_proxy_wrapper_destroy(surface);
    if (displayWrapper != nullptr) wl_proxy_wrapper_destroy(displayWrapper);
    if (queue != nullptr) {
      // Whatever is still on the way is dropped with the queue.
      wl_display_flush(display);
      wl_event_queue_destroy(queue);
    }
  }
};

struct WaylandShmPicture::Buffer : ShmBuffer {};

namespace {

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  if (globals->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
    globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (globals->compositor == nullptr &&
             std::strcmp(interface, wl_compositor_interface.name) == 0) {
    globals->compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  }
}

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

}  // namespace

void WaylandShmPicture::OnFrame(void* data, wl_callback* callback, uint32_t /*time*/) {
  auto* wayland = static_cast<Wayland*>(data);
  wayland->frameAsked = true;
  wayland->frame = nullptr;
  wl_callback_destroy(callback);
}

std::unique_ptr<WaylandShmPicture> WaylandShmPicture::ForWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  auto wayland = std::make_unique<Wayland>();
  wayland->display = info.info.wl.display;
  wayland->queue = wl_display_create_queue(wayland->display);
  if (wayland->queue == nullptr) return nullptr;
  wayland->displayWrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(wayland->display));
  wayland->surface = static_cast<wl_surface*>(wl_proxy_create_wrapper(info.info.wl.surface));
  if (wayland->displayWrapper == nullptr || wayland->surface == nullptr) return nullptr;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wayland->displayWrapper), wayland->queue);
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wayland->surface), wayland->queue);
  wayland->registry = wl_display_get_registry(wayland->displayWrapper);
  if (wayland->registry == nullptr) return nullptr;
  wl_registry_add_listener(wayland->registry, &kRegistryListener, &wayland->globals);
  if (wl_display_roundtrip_queue(wayland->display, wayland->queue) < 0 || wayland->globals.shm == nullptr)
    return nullptr;
  return std::unique_ptr<WaylandShmPicture>(new WaylandShmPicture(std::move(wayland)));
}

WaylandShmPicture::WaylandShmPicture(std::unique_ptr<Wayland> wayland)
    : fWayland(std::move(wayland)) {
  for (int i = 0; i < 2; ++i) fBuffers.push_back(std::make_unique<Buffer>());
}

WaylandShmPicture::~WaylandShmPicture() {
  for (auto& buffer : fBuffers) DropBuffer(buffer.get());
}

bool WaylandShmPicture::FrameAsked() const { return fWayland->frameAsked; }

void WaylandShmPicture::Dispatch() {
  wl_display* display = fWayland->display;
  // Reads what has come without waiting, as SDL's own pump does, but for
  // this queue; events for SDL's queue that come with them wait there.
  // Once the connection has failed (the compositor gone), the events still
  // queued are never taken, and nothing more comes: the run cannot go on.
  while (wl_display_prepare_read_queue(display, fWayland->queue) != 0) {
    if (wl_display_dispatch_queue_pending(display, fWayland->queue) < 0) EndOnWaylandTrouble(display);
  }
  wl_display_flush(display);
  pollfd ready{wl_display_get_fd(display), POLLIN, 0};
  if (poll(&ready, 1, 0) > 0) {
    if (wl_display_read_events(display) < 0) EndOnWaylandTrouble(display);
  } else {
    wl_display_cancel_read(display);
  }
  if (wl_display_dispatch_queue_pending(display, fWayland->queue) < 0) EndOnWaylandTrouble(display);
}

bool WaylandShmPicture::ReadyForFrame() {
  Dispatch();
  if (!fWayland->frameAsked) return false;
  for (const auto& buffer : fBuffers) {
    if (!buffer->held) return true;
  }
  return false;
}

bool WaylandShmPicture::MakeBuffer(Buffer* buffer, int width, int height) {
  DropBuffer(buffer);
  // The scan-out's 0xFFRRGGBB as it stands, opaque: one of the two formats
  // every compositor takes, and the one a compositor drawing into 32-bit RGB
  // copies without touching each pixel.
  return MakeShmBuffer(fWayland->globals.shm, width, height, WL_SHM_FORMAT_ARGB8888,
                       SDL_PIXELFORMAT_ARGB8888, "quorvane-picture", buffer);
}

void WaylandShmPicture::DropBuffer(Buffer* buffer) { DropShmBuffer(buffer); }

SDL_Surface* WaylandShmPicture::TakeBuffer(int width, int height, int* number, bool* fresh) {
  fTaken = -1;
  for (size_t i = 0; i < fBuffers.size(); ++i) {
    if (!fBuffers[i]->held) {
      fTaken = static_cast<int>(i);
      break;
    }
  }
  if (fTaken < 0 || width <= 0 || height <= 0) return nullptr;
  Buffer* buffer = fBuffers[fTaken].get();
  *fresh = buffer->surface == nullptr || buffer->width != width || buffer->height != height;
  if (*fresh && !MakeBuffer(buffer, width, height)) {
    fTaken = -1;
    return nullptr;
  }
  *number = fTaken;
  return buffer->surface;
}

void WaylandShmPicture::Commit(const std::vector<SDL_Rect>& changed) {
  if (fTaken < 0) return;
  Buffer* buffer = fBuffers[fTaken].get();
  fTaken = -1;
  wl_surface* surface = fWayland->surface;
  wl_surface_attach(surface, buffer->buffer, 0, 0);
  // Every pixel is opaque: the compositor need draw nothing beneath.
  if (fWayland->globals.compositor != nullptr &&
      (fWayland->opaqueWidth != buffer->width || fWayland->opaqueHeight != buffer->height)) {
    wl_region* opaque = wl_compositor_create_region(fWayland->globals.compositor);
    wl_region_add(opaque, 0, 0, buffer->width, buffer->height);
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
    fWayland->opaqueWidth = buffer->width;
    fWayland->opaqueHeight = buffer->height;
  }
  // Buffer coordinates where the compositor knows them; the window is never
  // scaled, so surface coordinates are the same elsewhere.
  const bool inBuffer =
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const SDL_Rect& rect : changed) {
    if (inBuffer) {
      wl_surface_damage_buffer(surface, rect.x, rect.y, rect.w, rect.h);
    } else {
      wl_surface_damage(surface, rect.x, rect.y, rect.w, rect.h);
    }
  }
  if (fWayland->frame != nullptr) wl_callback_destroy(fWayland->frame);
  fWayland->frame = wl_surface_frame(surface);
  fWayland->frameAsked = false;
  static const wl_callback_listener kFrameListener{&WaylandShmPicture::OnFrame};
  wl_callback_add_listener(fWayland->frame, &kFrameListener, fWayland.get());
  buffer->held = true;
  wl_surface_commit(surface);
  wl_display_flush(fWayland->display);
}

void WaylandShmPicture::Forget() {
  if (fWayland->frame != nullptr) wl_callback_destroy(fWayland->frame);
  fWayland->frame = nullptr;
  fWayland->frameAsked = true;
  // SDL takes the window's buffer away when it hides it; buffers the
  // compositor may never release are made anew.
  for (auto& buffer : fBuffers) DropBuffer(buffer.get());
  fTaken = -1;
}

}  // namespace standin::sdl
