// Uncompressed video for video tools: a YUV4MPEG2 stream, which carries its
// size, rate and colour format in its header so that a reader (ffmpeg, mpv,
// x264, vpxenc) needs to be told nothing else:
//
//   YUV4MPEG2 W640 H480 F50:1 Ip A1:1 C444 XCOLORRANGE=LIMITED
//
// then, for every frame, "FRAME\n" and its three full-size planes: Y, Cb, Cr.
// 4:4:4 keeps the colour of every pixel, down to the one-pixel particles and
// sparks; a video made from it for playing is subsampled by its encoder. The
// colours are BT.601 YCbCr in the limited ("studio") range, Y 16 to 235 and
// Cb, Cr 16 to 240: what every reader takes a stream without a range to be,
// and what ffmpeg takes untagged standard-definition video to be.
#ifndef QUORVANE_HOST_RECORD_Y4M_H
#define QUORVANE_HOST_RECORD_Y4M_H

#include <cstdint>
#include <vector>

#include "record/encoder.h"

namespace quorvane {

struct YCbCr {
  uint8_t y = 0;
  uint8_t cb = 0;
  uint8_t cr = 0;
};

// BT.601 limited range, rounded to the nearest: black is (16, 128, 128),
// white (235, 128, 128).
YCbCr StudioYCbCr(const rgb_color& color);

class Y4mEncoder final : public FrameEncoder {
 public:
  Y4mEncoder(ByteSink& out, int32_t fps) : out_(out), fps_(fps) {}
  bool Add(const IndexedFrame& frame) override;
  bool Finish() override { return Error().empty(); }

 private:
  ByteSink& out_;
  const int32_t fps_;
  bool started_ = false;
  std::vector<uint8_t> planes_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_Y4M_H
