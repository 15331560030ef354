// The four palettes of a run, generated from two tangent curves and a ramp,
// and the cross-fade that leads the shown palette from one to the next.
#ifndef QUORVANE_EFFECT_PALETTES_H
#define QUORVANE_EFFECT_PALETTES_H

#include <SupportDefs.h>

#include "frame_geometry.h"

constexpr int32 PAL_SIZE = kPaletteBytes;
constexpr int32 PAL_COUNT = 4;

// Fills PAL_COUNT palettes, one after another (palette k at PAL_SIZE * k),
// scaled by the contrast (the value of palpower when the run starts).
void generate_palettes(float contrast, uint8* palettes);

// One update of a fade of curpal from src to dst. The steps come from the two
// palettes, not from curpal, so they stay the same through the whole fade and
// the last update (fadecount 1) copies dst exactly, whatever curpal holds.
// Counts fadecount down; does nothing when no update is due (fadecount <= 0).
// The caller uploads curpal afterwards.
void fade_palette(uint8* curpal, const uint8* src, const uint8* dst, int& fadecount);

#endif  // QUORVANE_EFFECT_PALETTES_H
