#include "backend/display_mode.h"

#include <GraphicsDefs.h>

namespace standin {

bool ModeOfSpace(uint32 space, DisplayMode* mode) {
  static constexpr DisplayMode kModes[] = {
      {B_8_BIT_640x480, 640, 480, 8},     {B_8_BIT_800x600, 800, 600, 8},
      {B_8_BIT_1024x768, 1024, 768, 8},   {B_16_BIT_640x480, 640, 480, 16},
      {B_16_BIT_800x600, 800, 600, 16},   {B_16_BIT_1024x768, 1024, 768, 16},
      {B_32_BIT_640x480, 640, 480, 32},   {B_32_BIT_800x600, 800, 600, 32},
      {B_32_BIT_1024x768, 1024, 768, 32},
  };
  for (const DisplayMode& known : kModes) {
    if (known.space == space) {
      if (mode != nullptr) *mode = known;
      return true;
    }
  }
  return false;
}

}  // namespace standin
