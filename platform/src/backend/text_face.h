// The font that a window's views are drawn in, as a backend provides it.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_TEXT_FACE_H
#define QUORVANE_PLATFORM_SRC_BACKEND_TEXT_FACE_H

#include <SupportDefs.h>

#include <string_view>

#include "backend/canvas.h"

namespace standin {

class TextFace {
 public:
  virtual ~TextFace() = default;

  // Pixels above and below the baseline.
  virtual float Ascent() const = 0;
  virtual float Descent() const = 0;
  virtual float Width(std::string_view text) const = 0;
  // UTF-8 text, the left end of its baseline at (x, baseline) in the
  // canvas's current view. May be called from any window's thread.
  virtual void Draw(Canvas& canvas, float x, float baseline, std::string_view text,
                    uint32 color) const = 0;
};

// A face that needs no font file: every character but a space is a box in
// a cell of fixed width. Where no font can be had, and for the tests.
const TextFace& BoxFace();

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_TEXT_FACE_H
