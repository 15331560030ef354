#include "backend/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace standin {

namespace {

int32 Pixel(float coordinate) { return static_cast<int32>(std::lround(coordinate)); }

uint8 Mix(uint32 under, uint32 over, int shift, int coverage) {
  const int a = (under >> shift) & 0xff;
  const int b = (over >> shift) & 0xff;
  return static_cast<uint8>(a + (b - a) * coverage / 255);
}

}  // namespace

uint32 PackColor(rgb_color color) {
  return (uint32(color.red) << 16) | (uint32(color.green) << 8) | color.blue;
}

Canvas::Canvas(int32 width, int32 height, uint32 background)
    : fWidth(std::max<int32>(width, 0)),
      fHeight(std::max<int32>(height, 0)),
      fPixels(static_cast<size_t>(fWidth) * fHeight, background) {
  SetView(0, 0, 0, 0, fWidth - 1, fHeight - 1);
}

void Canvas::SetView(int32 originX, int32 originY, int32 clipLeft, int32 clipTop,
                     int32 clipRight, int32 clipBottom) {
  fOriginX = originX;
  fOriginY = originY;
  fClipLeft = std::max<int32>(clipLeft, 0);
  fClipTop = std::max<int32>(clipTop, 0);
  fClipRight = std::min<int32>(clipRight, fWidth - 1);
  fClipBottom = std::min<int32>(clipBottom, fHeight - 1);
}

void Canvas::Plot(int32 x, int32 y, uint32 color) {
  if (x < fClipLeft || x > fClipRight || y < fClipTop || y > fClipBottom) return;
  fPixels[static_cast<size_t>(y) * fWidth + x] = color;
}

void Canvas::FillRect(float left, float top, float right, float bottom, uint32 color) {
  const int32 l = std::max(Pixel(left) + fOriginX, fClipLeft);
  const int32 t = std::max(Pixel(top) + fOriginY, fClipTop);
  const int32 r = std::min(Pixel(right) + fOriginX, fClipRight);
  const int32 b = std::min(Pixel(bottom) + fOriginY, fClipBottom);
  for (int32 y = t; y <= b; ++y) {
    std::fill(fPixels.begin() + static_cast<size_t>(y) * fWidth + l,
              fPixels.begin() + static_cast<size_t>(y) * fWidth + r + 1, color);
  }
}

void Canvas::Line(float x0, float y0, float x1, float y1, uint32 color) {
  int32 x = Pixel(x0) + fOriginX;
  int32 y = Pixel(y0) + fOriginY;
  const int32 toX = Pixel(x1) + fOriginX;
  const int32 toY = Pixel(y1) + fOriginY;
  // Bresenham's walk, every step one pixel.
  const int32 dx = std::abs(toX - x);
  const int32 dy = -std::abs(toY - y);
  const int32 stepX = x < toX ? 1 : -1;
  const int32 stepY = y < toY ? 1 : -1;
  int32 error = dx + dy;
  for (;;) {
    Plot(x, y, color);
    if (x == toX && y == toY) return;
    const int32 twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void Canvas::Blend(int32 x, int32 y, int32 w, int32 h, const uint8* coverage, int32 pitch,
                   uint32 color) {
  for (int32 row = 0; row < h; ++row) {
    const int32 py = y + fOriginY + row;
    if (py < fClipTop || py > fClipBottom) continue;
    for (int32 column = 0; column < w; ++column) {
      const int32 px = x + fOriginX + column;
      const int c = coverage[static_cast<size_t>(row) * pitch + column];
      if (c == 0 || px < fClipLeft || px > fClipRight) continue;
      uint32& under = fPixels[static_cast<size_t>(py) * fWidth + px];
      under = (uint32(Mix(under, color, 16, c)) << 16) | (uint32(Mix(under, color, 8, c)) << 8) |
              Mix(under, color, 0, c);
    }
  }
}

}  // namespace standin
