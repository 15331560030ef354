#include "sdl/scaled_scan_out.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sdl/scan_out.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QV_PERMUTE __attribute__((target("avx2")))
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

bool PermuteSupported() {
#if defined(QV_PERMUTE)
  // Asked once: the processor does not change under a running process.
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return supported;
#else
  return false;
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

  const std::vector<int32> sources = NearestSources(sourceWidth, width);
  const size_t blocks = (static_cast<size_t>(width) + kSpan - 1) / kSpan;
  fBlockFirst.assign(blocks, 0);
  fBlockOffsets.assign(blocks * kSpan, 0);
  fPermutable = PermuteSupported();
  for (size_t block = 0; block < blocks; ++block) {
    const int32 first = sources[block * kSpan];
    fBlockFirst[block] = first;
    for (size_t k = 0; k < kSpan; ++k) {
      // Past the row's end the last column is made again, into the slack.
      const size_t column = std::min(block * kSpan + k, sources.size() - 1);
      const int32 offset = sources[column] - first;
      fBlockOffsets[block * kSpan + k] = offset;
      if (offset >= kSpan) fPermutable = false;
    }
  }
  fColours.assign(static_cast<size_t>(sourceWidth) + kSpan, 0);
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

#if defined(QV_PERMUTE)
QV_PERMUTE void ScaledScanOut::PermuteRow(const std::vector<uint32*>& rows) {
  const uint32* const colours = fColours.data();
  const int32* const first = fBlockFirst.data();
  const int32* const offsets = fBlockOffsets.data();
  const size_t blocks = fBlockFirst.size();
  // Whole blocks go straight to every window row, past the cache; the
  // part of a block past the picture's edge goes into fRow's slack.
  const size_t whole = rows.empty() ? 0 : static_cast<size_t>(fWidth) / kSpan;
  for (size_t block = 0; block < blocks; ++block) {
    const __m256i eight =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + first[block]));
    const __m256i from =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + block * kSpan));
    const __m256i placed = _mm256_permutevar8x32_epi32(eight, from);
    if (block < whole) {
      for (uint32* row : rows) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(row + block * kSpan), placed);
      }
    } else {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(fRow.data() + block * kSpan), placed);
    }
  }
  const int32 done = static_cast<int32>(whole) * kSpan;
  for (uint32* row : rows) std::copy(fRow.data() + done, fRow.data() + fWidth, row + done);
}
#else
// Never asked for: fPermutable stays false where AVX2 is not built.
void ScaledScanOut::PermuteRow(const std::vector<uint32*>&) {}
#endif

void ScaledScanOut::Run(const ShownFrame& frame, uint32* pixels, int32 pitchBytes, int32 width,
                        int32 height, bool kept, std::vector<RowBand>* changed) {
  changed->clear();
  const DisplayMode& mode = frame.mode;
  if (frame.memory == nullptr || frame.bytes < mode.Bytes() || width <= 0 || height <= 0) return;
  const bool sameSize = mode.width == fSourceWidth && mode.height == fSourceHeight &&
                        width == fWidth && height == fHeight;
  Fit(mode.width, mode.height, width, height);
  // Only the display's own mode is compared row by row; any other, a new
  // size or new colours are scanned out whole.
  const size_t rowBytes = static_cast<size_t>(mode.BytesPerRow());
  const bool compare = kept && sameSize && mode.bitsPerPixel == 8 &&
                       fLastMemory.size() == rowBytes * mode.height &&
                       std::memcmp(fLastColors.data(), frame.colors.data(), sizeof fLastColors) == 0;
  if (mode.bitsPerPixel == 8) {
    fLastMemory.resize(rowBytes * mode.height);
    fLastColors = frame.colors;
  } else {
    fLastMemory.clear();
  }
  const int32 stride = mode.BytesPerRow();
  // Made anew for every frame: 256 entries against the frame's pixels cost
  // nothing worth keeping a copy of the table for.
  const PixelTable table = mode.bitsPerPixel == 8 ? MakePixelTable(frame.colors) : PixelTable{};
  // Window rows on 32-byte boundaries take the permuted blocks straight, as
  // a window system's shared memory has them; others through fRow.
  const bool straight = fPermutable && reinterpret_cast<uintptr_t>(pixels) % 32 == 0 &&
                        pitchBytes % 32 == 0;
  int32 y = 0;
  for (int32 sourceY = 0; sourceY < mode.height; ++sourceY) {
    const int32 repeats = fRowRepeats[static_cast<size_t>(sourceY)];
    if (repeats == 0) continue;
    const uint8* row = frame.memory + static_cast<size_t>(sourceY) * stride;
    if (mode.bitsPerPixel == 8) {
      uint8* last = fLastMemory.data() + static_cast<size_t>(sourceY) * rowBytes;
      if (compare && std::memcmp(last, row, rowBytes) == 0) {
        y += repeats;
        continue;
      }
      std::memcpy(last, row, rowBytes);
    }
    if (!changed->empty() && changed->back().y + changed->back().rows == y) {
      changed->back().rows += repeats;
    } else {
      changed->push_back(RowBand{y, repeats});
    }
    fTargets.clear();
    for (int32 k = 0; k < repeats; ++k) fTargets.push_back(RowOf(pixels, pitchBytes, y++));
    if (fPermutable) {
      if (mode.bitsPerPixel == 8) {
        // The display's own mode, looked up sixteen pixels a step.
        LookUpRow(row, mode.width, table, fColours.data());
      } else {
        for (int32 x = 0; x < mode.width; ++x) {
          fColours[static_cast<size_t>(x)] =
              mode.bitsPerPixel == 16 ? PixelFrom565(row, x) : PixelFromBgra(row, x);
        }
      }
      PermuteRow(straight ? fTargets : std::vector<uint32*>());
      if (straight) continue;
    } else if (mode.bitsPerPixel == 8) {
      ExpandRow([&](int32 x) { return table[row[x]]; });
    } else if (mode.bitsPerPixel == 16) {
      ExpandRow([&](int32 x) { return PixelFrom565(row, x); });
    } else {
      ExpandRow([&](int32 x) { return PixelFromBgra(row, x); });
    }
    for (uint32* target : fTargets) CopyRow(fRow.data(), target, width);
  }
  FinishStores();
}

}  // namespace standin::sdl
