#include "sdl/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <climits>

namespace standin::sdl {

namespace {

void OnRelease(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
const wl_buffer_listener kBufferListener{OnRelease};

}  // namespace

bool MakeShmBuffer(wl_shm* shm, int width, int height, uint32_t format, Uint32 pixelFormat,
                   const char* name, ShmBuffer* buffer) {
  const int stride = width * 4;
  const size_t bytes = static_cast<size_t>(stride) * height;
  if (bytes > static_cast<size_t>(INT32_MAX)) return false;
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return false;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return false;
  }
  void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  close(fd);  // the pool holds its own
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
  wl_shm_pool_destroy(pool);
  buffer->pixels = pixels;
  buffer->bytes = bytes;
  buffer->width = width;
  buffer->height = height;
  buffer->held = false;
  if (buffer->buffer == nullptr) {
    DropShmBuffer(buffer);
    return false;
  }
  wl_buffer_add_listener(buffer->buffer, &kBufferListener, &buffer->held);
  buffer->surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, stride, pixelFormat);
  if (buffer->surface == nullptr) {
    DropShmBuffer(buffer);
    return false;
  }
  return true;
}

void DropShmBuffer(ShmBuffer* buffer) {
  if (buffer->surface != nullptr) SDL_FreeSurface(buffer->surface);
  if (buffer->buffer != nullptr) wl_buffer_destroy(buffer->buffer);
  if (buffer->pixels != nullptr) munmap(buffer->pixels, buffer->bytes);
  *buffer = ShmBuffer{};
}

}  // namespace standin::sdl
