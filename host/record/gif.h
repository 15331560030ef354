// An animated GIF of the frames: the first frame's colours as the global
// table, a local table on each frame whose colours differ from it, the same
// delay on every frame, and a loop forever.
#ifndef QUORVANE_HOST_RECORD_GIF_H
#define QUORVANE_HOST_RECORD_GIF_H

#include <array>
#include <vector>

#include "record/encoder.h"

struct GifFileType;

namespace quorvane {

class GifEncoder final : public FrameEncoder {
 public:
  // delay: between frames, in hundredths of a second.
  GifEncoder(ByteSink& out, int delay) : out_(out), delay_(delay) {}
  ~GifEncoder() override;
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  bool Add(const IndexedFrame& frame) override;
  bool Finish() override;

 private:
  // The header, the global colour table and the loop, before the first frame.
  bool Begin(const IndexedFrame& first);
  bool Failed(const char* step, int code);

  ByteSink& out_;
  const int delay_;
  GifFileType* gif_ = nullptr;
  bool broken_ = false;
  std::array<rgb_color, 256> global_{};
  std::vector<uint8_t> line_;  // giflib masks the pixels it is given in place
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_GIF_H
