/*
 * Looks up each pixel's index in the frame's own palette and hands the sink one whole frame per
 * write.
 */
#include "record/rgb24.h"

namespace quorvane {

bool Rgb24Encoder::Add(const IndexedFrame& frame) {
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  // The buffer is kept between frames; 320 x 200 pixels take 192,000 bytes.
  rgb_.resize(pixels * 3);
  uint8_t* to = rgb_.data();
  for (size_t i = 0; i < pixels; ++i) {
    const rgb_color& color = frame.colors[frame.pixels[i]];
    *to++ = color.red;
    *to++ = color.green;
    *to++ = color.blue;
  }
  if (!out_.Write(rgb_.data(), rgb_.size())) return Fail(out_.Error());
  return true;
}

}  // namespace quorvane
