// The display modes ("spaces") a full-screen window can ask for.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_MODE_H
#define QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_MODE_H

#include <SupportDefs.h>

#include <cstddef>

namespace standin {

struct DisplayMode {
  uint32 space;
  int32 width;
  int32 height;
  int32 bitsPerPixel;

  int32 BytesPerRow() const { return width * (bitsPerPixel / 8); }
  size_t Bytes() const { return static_cast<size_t>(BytesPerRow()) * height; }
};

// False for a space that is not one of the nine modes.
bool ModeOfSpace(uint32 space, DisplayMode* mode);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_DISPLAY_MODE_H
