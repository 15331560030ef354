// The scan-out of the emulated display: its memory through the colour table
// (or its own pixel format) into 32-bit pixels 0xAARRGGBB, as SDL's ARGB8888
// texture holds them.
#ifndef STANDIN_SDL_SCAN_OUT_H
#define STANDIN_SDL_SCAN_OUT_H

#include <SupportDefs.h>

#include "../screen_stack.h"

namespace standin::sdl {

// pixels has frame.mode.height rows of pitchBytes bytes each.
void ScanOut(const ShownFrame& frame, uint32* pixels, int32 pitchBytes);

}  // namespace standin::sdl

#endif
