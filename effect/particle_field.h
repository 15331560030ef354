// The field of white static particles: their first scatter, the six figures
// that the scene scheduler holds them in, and the per-frame move and plot.
#ifndef QUORVANE_EFFECT_PARTICLE_FIELD_H
#define QUORVANE_EFFECT_PARTICLE_FIELD_H

#include <SupportDefs.h>

// The run's four arrays, n entries each. A count of 0 or less means no
// particles at all, and then the pointers are never read.
struct StaticField {
  float* stat_x;
  float* stat_y;
  float* stat_vx;
  float* stat_vy;
  int32 n;
};

// A 256 x 256 mask image (a byte other than 0 is a set pixel) with the number
// of its set pixels, counted once by mask_CountSet when the run loads it. The
// figures that search the mask for a set pixel rely on that count being true.
struct MaskImage {
  const uint8* pixels;
  int32 set;
};

int32 mask_CountSet(const uint8* pixels);

// The initial placement; figure 2 is the same scatter.
void field_Scatter(const StaticField& field);

// One frame of figure k (1 to 6). Figures 4 and 5 leave an empty mask's
// particles where they are; figure 6 stamps mask1 into the frame.
void field_Figure(const StaticField& field, int k, MaskImage mask1, MaskImage mask2, uint8* frame);

// Moves every particle one frame and plots it as a 2 x 2 block of index 255.
void field_Move(const StaticField& field, uint8* frame);

#endif  // QUORVANE_EFFECT_PARTICLE_FIELD_H
