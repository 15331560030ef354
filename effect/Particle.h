// One spark of a burst: a plain record that the spark list points to.
#ifndef QUORVANE_EFFECT_PARTICLE_H
#define QUORVANE_EFFECT_PARTICLE_H

#include <SupportDefs.h>

class Particle {
 public:
  Particle(int x, int y, float vx, float vy, float gravity);

  // Stores color at offset y * 640 + x of the frame in pic, but only for
  // offsets 640 to 306,559: rows 0 and 479 stay untouched, and a column off
  // either side wraps into the neighbouring row.
  void putpix_rgb(int32 x, int32 y, unsigned char color);

  float x;
  float y;
  float vx;
  float vy;
  float gravity;  // each frame adds 0.04 * gravity to vy
  unsigned char color;
  int32 age;  // frames in which the spark has been drawn
  int32 spare;
};

#endif  // QUORVANE_EFFECT_PARTICLE_H
