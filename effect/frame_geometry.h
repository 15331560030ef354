// The fixed sizes the effect draws with: its frame of palette indices, the
// palette that colours it and the mask images its figures read. They are
// constants of the drawing code, never asked of the drawing layer.
#ifndef QUORVANE_EFFECT_FRAME_GEOMETRY_H
#define QUORVANE_EFFECT_FRAME_GEOMETRY_H

#include <SupportDefs.h>

// One byte a pixel, rows from top to bottom: pixel (x, y) at byte
// y * kFrameStride + x.
constexpr int32 kFrameWidth = 640;
constexpr int32 kFrameHeight = 480;
constexpr int32 kFrameStride = kFrameWidth;  // rows lie back to back, no padding

// Entry i at bytes 3i, 3i + 1 and 3i + 2: red, green, blue.
constexpr int32 kPaletteEntries = 256;
constexpr int32 kPaletteBytes = 3 * kPaletteEntries;

// A square image, one byte a pixel, row after row.
constexpr int32 kMaskSide = 256;
constexpr int32 kMaskBytes = kMaskSide * kMaskSide;

#endif  // QUORVANE_EFFECT_FRAME_GEOMETRY_H
