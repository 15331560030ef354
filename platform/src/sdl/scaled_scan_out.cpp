#include "sdl/scaled_scan_out.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sdl/scan_out.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::sdl {

namespace {

// A source pixel's colour is written four or eight places at a time, then
// the row moves on by as many as the pixel covers: no branch per pixel for
// the scales a screen has (up to 8 times the display's size).
constexpr int32 kSpan = 8;

uint32* RowOf(uint32* pixels, int32 pitchBytes, int32 y) {
  return reinterpret_cast<uint32*>(reinterpret_cast<uint8*>(pixels) +
                                   static_cast<size_t>(y) * pitchBytes);
}

// The scaled row into one window row. The stores bypass the cache: the
// window system reads the picture next, not this thread, and a whole screen
// written through the cache would first read every line of it in.
void CopyRow(const uint32* from, uint32* to, int32 width) {
  int32 x = 0;
#if defined(__SSE2__)
  while (x < width && (reinterpret_cast<uintptr_t>(to + x) & 15) != 0) {
    to[x] = from[x];
    ++x;
  }
  for (; x + 4 <= width; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + x), four);
  }
#endif
  for (; x < width; ++x) to[x] = from[x];
}

// Streamed stores are weakly ordered: they are made visible before whoever
// is handed the picture next reads it.
void FinishStores() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

std::vector<int32> Repeats(int32 from, int32 to) {
  std::vector<int32> repeats(static_cast<size_t>(from), 0);
  for (const int32 source : NearestSources(from, to)) ++repeats[static_cast<size_t>(source)];
  return repeats;
}

}  // namespace

std::vector<int32> NearestSources(int32 from, int32 to) {
  std::vector<int32> sources(static_cast<size_t>(std::max(to, 0)));
  if (from <= 0 || to <= 0) return sources;
  const uint32 step = (static_cast<uint32>(from) << 16) / static_cast<uint32>(to);
  uint32 position = step / 2;
  for (int32& source : sources) {
    source = std::min(static_cast<int32>(position >> 16), from - 1);
    position += step;
  }
  return sources;
}

void ScaledScanOut::Fit(int32 sourceWidth, int32 sourceHeight, int32 width, int32 height) {
  if (sourceWidth == fSourceWidth && sourceHeight == fSourceHeight && width == fWidth &&
      height == fHeight) {
    return;
  }
  fSourceWidth = sourceWidth;
  fSourceHeight = sourceHeight;
  fWidth = width;
  fHeight = height;
  fColumnRepeats = Repeats(sourceWidth, width);
  fRowRepeats = Repeats(sourceHeight, height);
  fMostColumnRepeats = *std::max_element(fColumnRepeats.begin(), fColumnRepeats.end());
  fRow.assign(static_cast<size_t>(width) + kSpan, 0);
}

template <typename ColourOf>
void ScaledScanOut::ExpandRow(ColourOf colourOf) {
  // Locals, so that the stores into the row are not taken to change them.
  uint32* const out = fRow.data();
  const int32* const repeats = fColumnRepeats.data();
  const int32 sourceWidth = fSourceWidth;
  size_t at = 0;
#if defined(__SSE2__)
  if (fMostColumnRepeats <= kSpan / 2) {
    for (int32 x = 0; x < sourceWidth; ++x) {
      const __m128i colour = _mm_set1_epi32(static_cast<int>(colourOf(x)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), colour);
      at += static_cast<size_t>(repeats[x]);
    }
    return;
  }
  if (fMostColumnRepeats <= kSpan) {
    for (int32 x = 0; x < sourceWidth; ++x) {
      const __m128i colour = _mm_set1_epi32(static_cast<int>(colourOf(x)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), colour);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 4), colour);
      at += static_cast<size_t>(repeats[x]);
    }
    return;
  }
#endif
  for (int32 x = 0; x < sourceWidth; ++x) {
    std::fill(out + at, out + at + repeats[x], colourOf(x));
    at += static_cast<size_t>(repeats[x]);
  }
}

void ScaledScanOut::Run(const ShownFrame& frame, uint32* pixels, int32 pitchBytes, int32 width,
                        int32 height) {
  const DisplayMode& mode = frame.mode;
  if (frame.memory == nullptr || frame.bytes < mode.Bytes() || width <= 0 || height <= 0) return;
  Fit(mode.width, mode.height, width, height);
  const int32 stride = mode.BytesPerRow();
  // Made anew for every frame: 256 entries against the frame's pixels cost
  // nothing worth keeping a copy of the table for.
  const PixelTable table = mode.bitsPerPixel == 8 ? MakePixelTable(frame.colors) : PixelTable{};
  int32 y = 0;
  for (int32 sourceY = 0; sourceY < mode.height; ++sourceY) {
    const int32 repeats = fRowRepeats[static_cast<size_t>(sourceY)];
    if (repeats == 0) continue;
    const uint8* row = frame.memory + static_cast<size_t>(sourceY) * stride;
    if (mode.bitsPerPixel == 8) {
      ExpandRow([&](int32 x) { return table[row[x]]; });
    } else if (mode.bitsPerPixel == 16) {
      ExpandRow([&](int32 x) { return PixelFrom565(row, x); });
    } else {
      ExpandRow([&](int32 x) { return PixelFromBgra(row, x); });
    }
    for (int32 k = 0; k < repeats; ++k) CopyRow(fRow.data(), RowOf(pixels, pitchBytes, y++), width);
  }
  FinishStores();
}

}  // namespace standin::sdl
