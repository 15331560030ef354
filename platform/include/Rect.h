// A rectangle with float coordinates; right and bottom are inclusive edges.
#ifndef QUORVANE_PLATFORM_INCLUDE_RECT_H
#define QUORVANE_PLATFORM_INCLUDE_RECT_H

#include <SupportDefs.h>

class _EXPORT BRect {
 public:
  float left;
  float top;
  float right;
  float bottom;

  // An invalid rectangle (right < left), as the platform makes it.
  BRect() : left(0), top(0), right(-1), bottom(-1) {}
  BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
};

#endif  // QUORVANE_PLATFORM_INCLUDE_RECT_H
