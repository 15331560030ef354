// The window's picture on Wayland without a GPU: SDL 2.26's Wayland driver
// has no framebuffer of its own, so its window surface goes through a GL
// renderer, which is emulated on the processor there. Instead the scan-out
// lands in one of two buffers in shared memory (wl_shm) that the compositor
// takes straight from the window's wl_surface, each reused only once the
// compositor has let it go, and a new picture is drawn only when the
// compositor has asked for one (its frame callbacks). Its requests and
// events go through a queue of its own, which SDL's dispatching never sees.
// Used on the backend's thread only; built where wayland-client is.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_SHM_PICTURE_H
#define QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_SHM_PICTURE_H

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

struct wl_callback;

namespace standin::sdl {

class WaylandShmPicture {
 public:
  // For the window's wl_surface; none where the window is not on Wayland
  // or the compositor has no wl_shm.
  static std::unique_ptr<WaylandShmPicture> ForWindow(SDL_Window* window);
  ~WaylandShmPicture();
  WaylandShmPicture(const WaylandShmPicture&) = delete;
  WaylandShmPicture& operator=(const WaylandShmPicture&) = delete;

  // Takes in what the compositor has said since; true when it has asked for
  // a new frame and a buffer is free to draw it in.
  bool ReadyForFrame();
  // The free buffer, width x height, as a 32-bit ARGB surface to draw into
  // (opaque pixels only); null when none can be made. *buffer is its number
  // (0 or 1), *fresh whether its pixels are new (all 0), not what was last
  // drawn in it.
  SDL_Surface* TakeBuffer(int width, int height, int* buffer, bool* fresh);
  // Hands the buffer last taken to the compositor, `changed` being what
  // differs from the picture it showed before, and asks to hear when it
  // wants the next one.
  void Commit(const std::vector<SDL_Rect>& changed);
  // The window is hidden: the frame asked for will not come, and what the
  // compositor held is let go.
  void Forget();

  // Whether the compositor has asked for a frame since the last commit; the
  // retraces pace the saver still, the compositor only which ones are shown.
  bool FrameAsked() const;

 private:
  struct Wayland;
  struct Buffer;
  explicit WaylandShmPicture(std::unique_ptr<Wayland> wayland);
  void Dispatch();
  static void OnFrame(void* data, wl_callback* callback, uint32_t time);
  bool MakeBuffer(Buffer* buffer, int width, int height);
  void DropBuffer(Buffer* buffer);

  std::unique_ptr<Wayland> fWayland;
  std::vector<std::unique_ptr<Buffer>> fBuffers;
  int fTaken = -1;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_SHM_PICTURE_H
