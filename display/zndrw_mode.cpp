// The mode table: the display space that a width and a depth stand for. The
// height plays no part; callers keep it within the mode's rows.
#include <GraphicsDefs.h>

#include "zndrw_internal.h"

namespace {

struct ModeRow {
  int32 width;
  uint32 space8;
  uint32 space16;
  uint32 space32;
};

constexpr ModeRow kModes[] = {
    {640, B_8_BIT_640x480, B_16_BIT_640x480, B_32_BIT_640x480},
    {800, B_8_BIT_800x600, B_16_BIT_800x600, B_32_BIT_800x600},
    {1024, B_8_BIT_1024x768, B_16_BIT_1024x768, B_32_BIT_1024x768},
};

}  // namespace

bool zndrw_ModeFor(int32 width, int32 bpp, uint32* space) {
  for (const ModeRow& row : kModes) {
    if (row.width != width) continue;
    switch (bpp) {
      case 8: *space = row.space8; return true;
      case 16: *space = row.space16; return true;
      case 32: *space = row.space32; return true;
      default: return false;
    }
  }
  return false;
}
