// A point with float coordinates.
#ifndef QUORVANE_PLATFORM_INCLUDE_POINT_H
#define QUORVANE_PLATFORM_INCLUDE_POINT_H

#include <SupportDefs.h>

class _EXPORT BPoint {
 public:
  float x;
  float y;

  BPoint() : x(0), y(0) {}
  BPoint(float px, float py) : x(px), y(py) {}
};

#endif  // QUORVANE_PLATFORM_INCLUDE_POINT_H
