#include "sdl/wayland/wayland_outputs.h"

namespace standin::sdl::outputs {

bool OutputsSink::MakeBuffer(Buffer* buffer, int width, int height) {
  DropBuffer(buffer);
  // The scan-out's 0xFFRRGGBB as it stands, with no alpha to blend: the
  // other format every compositor takes, in which the new buffer's 0s are
  // black.
  return MakeShmBuffer(fShm, width, height, WL_SHM_FORMAT_XRGB8888, SDL_PIXELFORMAT_RGB888,
                       "quorvane-output", buffer);
}

void OutputsSink::DropBuffer(Buffer* buffer) {
  DropShmBuffer(buffer);
  buffer->layout.clear();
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
