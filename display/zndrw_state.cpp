// The drawing layer's state, one set per process, zero until drw_Init.
#include "zndrw_be.h"
#include "zndrw_internal.h"

int32 zndrw_width = 0;
int32 zndrw_height = 0;
int32 zndrw_bpp = 0;
int32 zndrw_stride = 0;
uint32 gfx_resmode = 0;
uint8* drw_destscreen = nullptr;
std::atomic<uint8*> frame_buffer{nullptr};
uint8* save_buffer = nullptr;
std::atomic<int32> zndrw_connected{0};
NWindowScreen* ws = nullptr;

size_t zndrw_FrameBytes() {
  // Through size_t so that a negative height asks for an impossible size
  // (and fails to allocate) instead of wrapping to a small one.
  return static_cast<size_t>(zndrw_stride) * static_cast<size_t>(zndrw_height);
}
