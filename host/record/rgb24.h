// Raw frames for video tools: 3 bytes (red, green, blue) a pixel, rows top
// first, one frame after another with nothing between them.
#ifndef QUORVANE_HOST_RECORD_RGB24_H
#define QUORVANE_HOST_RECORD_RGB24_H

#include <vector>

#include "record/encoder.h"

namespace quorvane {

class Rgb24Encoder final : public FrameEncoder {
 public:
  explicit Rgb24Encoder(ByteSink& out) : out_(out) {}
  bool Add(const IndexedFrame& frame) override;
  bool Finish() override { return true; }

 private:
  ByteSink& out_;
  std::vector<uint8_t> rgb_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_RGB24_H
