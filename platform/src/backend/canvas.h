// A picture in memory that a window's views are drawn into: 0xRRGGBB
// pixels, row after row. Drawing goes through the origin and clip of the
// view being drawn, in that view's coordinates; the platform's rectangles
// take both edges in.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_CANVAS_H
#define QUORVANE_PLATFORM_SRC_BACKEND_CANVAS_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

#include <vector>

namespace standin {

uint32 PackColor(rgb_color color);

class Canvas {
 public:
  Canvas(int32 width, int32 height, uint32 background);

  int32 Width() const { return fWidth; }
  int32 Height() const { return fHeight; }
  const std::vector<uint32>& Pixels() const { return fPixels; }
  uint32 At(int32 x, int32 y) const { return fPixels[static_cast<size_t>(y) * fWidth + x]; }

  // Where the view's (0, 0) lies, and the part of the canvas it may touch
  // (both edges in, clipped to the canvas).
  void SetView(int32 originX, int32 originY, int32 clipLeft, int32 clipTop, int32 clipRight,
               int32 clipBottom);

  void FillRect(float left, float top, float right, float bottom, uint32 color);
  void Line(float x0, float y0, float x1, float y1, uint32 color);
  // Mixes color in by a coverage map of w x h bytes (0 none, 255 whole),
  // its top-left corner at (x, y).
  void Blend(int32 x, int32 y, int32 w, int32 h, const uint8* coverage, int32 pitch,
             uint32 color);

 private:
  void Plot(int32 x, int32 y, uint32 color);

  int32 fWidth;
  int32 fHeight;
  std::vector<uint32> fPixels;
  int32 fOriginX = 0;
  int32 fOriginY = 0;
  int32 fClipLeft = 0;
  int32 fClipTop = 0;
  int32 fClipRight = -1;
  int32 fClipBottom = -1;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_CANVAS_H
