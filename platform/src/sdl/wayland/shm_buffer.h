// A picture in the compositor's shared memory: a wl_buffer over memory of
// its own, with an SDL surface over the same pixels for the scan-out to
// draw into. Used on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WAYLAND_SHM_BUFFER_H
#define QUORVANE_PLATFORM_SRC_SDL_WAYLAND_SHM_BUFFER_H

#include <SDL.h>
#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

namespace standin::sdl {

struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  void* pixels = nullptr;
  size_t bytes = 0;
  int width = 0;
  int height = 0;
  // The compositor has it: it is neither drawn into nor given again until
  // it is released.
  bool held = false;
  SDL_Surface* surface = nullptr;
};

// Makes *buffer (empty) width x height, 4 bytes a pixel, in the shared
// memory format `format`, which SDL's `pixelFormat` names as it lies in
// memory; `name` names the memory (in /proc's maps). False, *buffer left
// empty, where the memory, the buffer or the surface cannot be had, or the
// picture is larger than a pool can hold.
bool MakeShmBuffer(wl_shm* shm, int width, int height, uint32_t format, Uint32 pixelFormat,
                   const char* name, ShmBuffer* buffer);
// Lets go of all of it; *buffer is empty after.
void DropShmBuffer(ShmBuffer* buffer);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_WAYLAND_SHM_BUFFER_H
