#include "scan_out.h"

#include <array>

namespace standin::sdl {

namespace {

constexpr uint32 kOpaque = 0xff000000u;

uint32 Argb(uint32 red, uint32 green, uint32 blue) {
  return kOpaque | (red << 16) | (green << 8) | blue;
}

// 5-6-5 bits, little-endian, widened so that full scale stays full scale.
uint32 From565(const uint8* row, int32 x) {
  const uint32 word = row[2 * x] | (uint32(row[2 * x + 1]) << 8);
  const uint32 red = (word >> 11) & 0x1f, green = (word >> 5) & 0x3f, blue = word & 0x1f;
  return Argb((red << 3) | (red >> 2), (green << 2) | (green >> 4), (blue << 3) | (blue >> 2));
}

// The card's byte order is blue, green, red, alpha.
uint32 FromBgra(const uint8* row, int32 x) {
  return Argb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
}

}  // namespace

void ScanOut(const ShownFrame& frame, uint32* pixels, int32 pitchBytes) {
  const DisplayMode& mode = frame.mode;
  const int32 stride = mode.BytesPerRow();
  if (frame.memory.size() < mode.Bytes()) return;

  std::array<uint32, 256> lookup{};
  for (size_t i = 0; i < lookup.size(); ++i) {
    const rgb_color& c = frame.colors[i];
    lookup[i] = Argb(c.red, c.green, c.blue);
  }
  for (int32 y = 0; y < mode.height; ++y) {
    const uint8* row = frame.memory.data() + static_cast<size_t>(y) * stride;
    uint32* out = reinterpret_cast<uint32*>(reinterpret_cast<uint8*>(pixels) +
                                            static_cast<size_t>(y) * pitchBytes);
    switch (mode.bitsPerPixel) {
      case 8:
        for (int32 x = 0; x < mode.width; ++x) out[x] = lookup[row[x]];
        break;
      case 16:
        for (int32 x = 0; x < mode.width; ++x) out[x] = From565(row, x);
        break;
      default:
        for (int32 x = 0; x < mode.width; ++x) out[x] = FromBgra(row, x);
        break;
    }
  }
}

}  // namespace standin::sdl
