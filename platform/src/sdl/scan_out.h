// The scan-out of the emulated display: its memory through the colour table
// (or its own pixel format) into 32-bit pixels 0xAARRGGBB, as SDL's ARGB8888
// texture holds them.
#ifndef QUORVANE_PLATFORM_SRC_SDL_SCAN_OUT_H
#define QUORVANE_PLATFORM_SRC_SDL_SCAN_OUT_H

#include <SupportDefs.h>

#include <array>

#include "backend/screen_stack.h"

namespace standin::sdl {

// The colour table as the pixels its 256 indices scan out to.
using PixelTable = std::array<uint32, 256>;

PixelTable MakePixelTable(const ColorTable& colors);

// A pixel of the 16-bit (5-6-5, little-endian) and 32-bit (blue, green, red,
// alpha) display modes, x pixels into its row.
uint32 PixelFrom565(const uint8* row, int32 x);
uint32 PixelFromBgra(const uint8* row, int32 x);

// An 8-bit picture through the table: `height` rows of `width` indices,
// `stride` bytes apart, into rows of pixels `pitchBytes` apart, in the
// fastest form this processor has.
void ConvertIndexed(const uint8* memory, int32 width, int32 height, int32 stride,
                    const PixelTable& table, uint32* pixels, int32 pitchBytes);

// The forms of that conversion, the same pixels each: any processor's, and
// one for x86-64 processors with AVX2 and BMI. Named for the tests and the
// benchmarks, which check and time each one.
enum class ScanForm { kPortable, kWide };
bool ScanFormSupported(ScanForm form);
// Call it only with a form that ScanFormSupported says runs here.
void ConvertIndexed(const uint8* memory, int32 width, int32 height, int32 stride,
                    const PixelTable& table, uint32* pixels, int32 pitchBytes, ScanForm form);

// One row of 8-bit pixels through the table into `out`, through the cache:
// for a row that this thread reads again straight away.
void LookUpRow(const uint8* row, int32 width, const PixelTable& table, uint32* out);

// pixels has frame.mode.height rows of pitchBytes bytes each.
void ScanOut(const ShownFrame& frame, uint32* pixels, int32 pitchBytes);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_SCAN_OUT_H
