#include "record/y4m.h"

#include <algorithm>
#include <array>
#include <string>

namespace quorvane {

namespace {

constexpr int kColors = 256;

// BT.601's weights in thousandths, scaled to the limited range: Y spans 219
// steps and Cb, Cr 224, over 255 steps of each primary. Integers, so that
// every machine gives the same bytes.
constexpr int64_t kScale = 255'000;

uint8_t Rounded(int64_t offset, int64_t weighted) {
  // offset * kScale keeps the sum positive, so that division rounds down.
  return static_cast<uint8_t>((offset * kScale + weighted + kScale / 2) / kScale);
}

}  // namespace

YCbCr StudioYCbCr(const rgb_color& color) {
  const int64_t r = color.red, g = color.green, b = color.blue;
  return {Rounded(16, 65'481 * r + 128'553 * g + 24'966 * b),
          Rounded(128, -37'797 * r - 74'203 * g + 112'000 * b),
          Rounded(128, 112'000 * r - 93'786 * g - 18'214 * b)};
}

bool Y4mEncoder::Add(const IndexedFrame& frame) {
  if (!Error().empty()) return false;
  if (!started_) {
    const std::string header = "YUV4MPEG2 W" + std::to_string(frame.width) + " H" +
                               std::to_string(frame.height) + " F" + std::to_string(fps_) +
                               ":1 Ip A1:1 C444 XCOLORRANGE=LIMITED\n";
    if (!out_.Write(header.data(), header.size())) return Fail(out_.Error());
    started_ = true;
  }
  std::array<YCbCr, kColors> table;
  for (int i = 0; i < kColors; ++i) table[i] = StudioYCbCr(frame.colors[i]);

  static constexpr char kFrameMark[] = "FRAME\n";
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  planes_.resize(sizeof kFrameMark - 1 + 3 * pixels);
  std::copy(kFrameMark, kFrameMark + sizeof kFrameMark - 1, planes_.begin());
  uint8_t* y = planes_.data() + sizeof kFrameMark - 1;
  uint8_t* cb = y + pixels;
  uint8_t* cr = cb + pixels;
  for (size_t i = 0; i < pixels; ++i) {
    const YCbCr& color = table[frame.pixels[i]];
    y[i] = color.y;
    cb[i] = color.cb;
    cr[i] = color.cr;
  }
  if (!out_.Write(planes_.data(), planes_.size())) return Fail(out_.Error());
  return true;
}

}  // namespace quorvane
