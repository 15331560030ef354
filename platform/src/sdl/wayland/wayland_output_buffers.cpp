#include "sdl/wayland/wayland_outputs.h"

#include <sys/mman.h>
#include <unistd.h>

#include <climits>

namespace standin::sdl::outputs {

namespace {

void OnRelease(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
const wl_buffer_listener kBufferListener{OnRelease};

}  // namespace

bool OutputsSink::MakeBuffer(Buffer* buffer, int width, int height) {
  DropBuffer(buffer);
  const int stride = width * 4;
  const size_t bytes = static_cast<size_t>(stride) * height;
  if (bytes > static_cast<size_t>(INT32_MAX)) return false;
  const int fd = memfd_create("quorvane-output", MFD_CLOEXEC);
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
  wl_shm_pool* pool = wl_shm_create_pool(fShm, fd, static_cast<int32_t>(bytes));
  close(fd);  // the pool holds its own
  // The scan-out's 0xFFRRGGBB as it stands, with no alpha to blend: the
  // other format every compositor takes, in which the new buffer's 0s are
  // black.
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  buffer->pixels = pixels;
  buffer->bytes = bytes;
  buffer->width = width;
  buffer->height = height;
  buffer->held = false;
  buffer->layout.clear();
  if (buffer->buffer == nullptr) {
    DropBuffer(buffer);
    return false;
  }
  wl_buffer_add_listener(buffer->buffer, &kBufferListener, &buffer->held);
  buffer->surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, stride,
                                                       SDL_PIXELFORMAT_RGB888);
  if (buffer->surface == nullptr) {
    DropBuffer(buffer);
    return false;
  }
  return true;
}

void OutputsSink::DropBuffer(Buffer* buffer) {
  if (buffer->surface != nullptr) SDL_FreeSurface(buffer->surface);
  if (buffer->buffer != nullptr) wl_buffer_destroy(buffer->buffer);
  if (buffer->pixels != nullptr) munmap(buffer->pixels, buffer->bytes);
  *buffer = Buffer{};
}

SDL_Surface* OutputsSink::TakeBuffer(Output* output) {
  output->taken = -1;
  for (int i = 0; i < 2; ++i) {
    Buffer& buffer = output->buffers[i];
    if (buffer.held) continue;
    output->fresh = buffer.surface == nullptr || buffer.width != output->at.w ||
                    buffer.height != output->at.h;
    if (output->fresh && !MakeBuffer(&buffer, output->at.w, output->at.h)) return nullptr;
    output->taken = i;
    return buffer.surface;
  }
  return nullptr;
}

}  // namespace standin::sdl::outputs
