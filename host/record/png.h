// One frame of the recording as a PNG: 8-bit indexed, with the 256 colours
// that frame was shown in, so its pixels and palette are exactly the frame's.
#ifndef QUORVANE_HOST_RECORD_PNG_H
#define QUORVANE_HOST_RECORD_PNG_H

#include <cstdint>

#include "record/encoder.h"

namespace quorvane {

class PngEncoder final : public FrameEncoder {
 public:
  // wanted: the frame to keep, counted from 0; the others are passed by.
  PngEncoder(ByteSink& out, int32_t wanted) : out_(out), wanted_(wanted) {}
  bool Add(const IndexedFrame& frame) override;
  // Fails when the wanted frame never came.
  bool Finish() override;

 private:
  ByteSink& out_;
  const int32_t wanted_;
  int32_t seen_ = 0;
  bool written_ = false;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_PNG_H
