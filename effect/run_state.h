// Everything one run of the effect owns. Built afresh by each run and touched
// only by the effect thread.
#ifndef QUORVANE_EFFECT_RUN_STATE_H
#define QUORVANE_EFFECT_RUN_STATE_H

#include <OS.h>
#include <SupportDefs.h>

#include <vector>

#include "frame_geometry.h"

struct RunState {
  int32 frames = 0;

  // The particle count as num_p held it when the run began; it bounds every
  // loop over the four arrays, whatever num_p holds later.
  int32 n = 0;
  std::vector<float> stat_x;
  std::vector<float> stat_y;
  std::vector<float> stat_vx;
  std::vector<float> stat_vy;

  uint8 palettes[4][kPaletteBytes] = {};
  uint8 curpal[kPaletteBytes] = {};
  int srcpal = 0;
  int dstpal = 0;
  int fadecount = 0;
  bigtime_t paltime = 0;

  // On the heap: 128 KiB is too much for the effect thread's stack.
  std::vector<uint8> mask1 = std::vector<uint8>(kMaskBytes);
  std::vector<uint8> mask2 = std::vector<uint8>(kMaskBytes);
  // Set pixels of each mask, counted once when they are loaded: the figures
  // that search a mask for set pixels must know when there is none.
  int32 mask1_set = 0;
  int32 mask2_set = 0;

  int formation = 0;  // 0 is free flight, 1 to 6 a figure
  bigtime_t formtime = 0;
  int32 formlen = 0;
  bigtime_t starttime = 0;
};

#endif  // QUORVANE_EFFECT_RUN_STATE_H
