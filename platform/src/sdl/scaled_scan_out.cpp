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
// The most window rows that a source row is written into at once.
constexpr size_t kStraightRows = 4;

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

// The sources of the `count` places from `offset` that a part shows.
std::vector<int32> Shown(const std::vector<int32>& sources, int32 offset, int32 count) {
  return std::vector<int32>(sources.begin() + offset, sources.begin() + offset + count);
}

std::vector<int32> Repeats(int32 from, const std::vector<int32>& sources) {
  std::vector<int32> repeats(static_cast<size_t>(from), 0);
  for (const int32 source : sources) ++repeats[static_cast<size_t>(source)];
  return repeats;
}

// a and b blended, b weighted w / 256, two channels of each at a time.
inline uint32 Blend(uint32 a, uint32 b, uint32 w) {
  const uint32 v = 256 - w;
  const uint32 redBlue = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const uint32 alphaGreen = (((a >> 8) & 0xFF00FF) * v + ((b >> 8) & 0xFF00FF) * w) & 0xFF00FF00;
  return redBlue | alphaGreen;
}

// Two window-wide rows blended into one window row, b weighted w / 256,
// past the cache as CopyRow writes.
void BlendRows(const uint32* a, const uint32* b, int32 w, uint32* to, int32 width) {
  int32 x = 0;
#if defined(__SSE2__)
  while (x < width && (reinterpret_cast<uintptr_t>(to + x) & 15) != 0) {
    to[x] = Blend(a[x], b[x], static_cast<uint32>(w));
    ++x;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(static_cast<int16>(w));
  const __m128i wa = _mm_set1_epi16(static_cast<int16>(256 - w));
  for (; x + 4 <= width; x += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    // 255 * 256 at most: the sum of the two products fits 16 bits unsigned.
    const __m128i low =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb)),
                       8);
    const __m128i high =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb)),
                       8);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < width; ++x) to[x] = Blend(a[x], b[x], static_cast<uint32>(w));
}

}  // namespace

std::vector<LinearTap> LinearTaps(int32 from, int32 to, int32 offset, int32 count) {
  std::vector<LinearTap> taps(static_cast<size_t>(std::max(count, 0)));
  if (from <= 0 || to <= 0) return taps;
  for (int32 i = 0; i < count; ++i) {
    // The place's centre on the source, in 1/65536 of a pixel, less half a
    // pixel: where source pixel centres are whole numbers.
    const int64_t at = (int64_t{2} * (offset + i) + 1) * from * 65536 / (int64_t{2} * to) - 32768;
    LinearTap& tap = taps[static_cast<size_t>(i)];
    if (at <= 0) continue;
    tap.first = static_cast<int32>(at >> 16);
    tap.weight = static_cast<int32>(((at & 0xFFFF) + 128) >> 8);
    if (tap.weight == 256) {
      ++tap.first;
      tap.weight = 0;
    }
    if (tap.first >= from - 1) {
      tap.first = from - 1;
      tap.weight = 0;
    }
  }
  return taps;
}

std::vector<RowBand> RowsShowing(int32 sourceHeight, const PicturePart& part, bool smooth,
                                 const std::vector<bool>& changed) {
  std::vector<RowBand> bands;
  if (sourceHeight <= 0 || changed.size() < static_cast<size_t>(sourceHeight)) return bands;
  std::vector<LinearTap> taps;
  std::vector<int32> nearest;
  if (smooth) {
    taps = LinearTaps(sourceHeight, part.fullHeight, part.y, part.height);
  } else {
    nearest = NearestSources(sourceHeight, part.fullHeight);
  }
  for (int32 y = 0; y < part.height; ++y) {
    bool marked;
    if (smooth) {
      const LinearTap& tap = taps[static_cast<size_t>(y)];
      marked = changed[static_cast<size_t>(tap.first)] ||
               (tap.weight > 0 && changed[static_cast<size_t>(tap.first + 1)]);
    } else {
      const size_t row = static_cast<size_t>(part.y) + static_cast<size_t>(y);
      marked = row < nearest.size() && changed[static_cast<size_t>(nearest[row])];
    }
    if (!marked) continue;
    if (!bands.empty() && bands.back().y + bands.back().rows == y) {
      ++bands.back().rows;
    } else {
      bands.push_back(RowBand{y, 1});
    }
  }
  return bands;
}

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

void ScaledScanOut::Fit(int32 sourceWidth, int32 sourceHeight, const PicturePart& part) {
  if (sourceWidth == fSourceWidth && sourceHeight == fSourceHeight && part == fPart) return;
  fSourceWidth = sourceWidth;
  fSourceHeight = sourceHeight;
  fPart = part;
  const int32 width = part.width;
  fWidth = width;
  fHeight = part.height;
  const std::vector<int32> sources = Shown(NearestSources(sourceWidth, part.fullWidth), part.x, width);
  fColumnRepeats = Repeats(sourceWidth, sources);
  fRowRepeats =
      Repeats(sourceHeight, Shown(NearestSources(sourceHeight, part.fullHeight), part.y, part.height));
  fMostColumnRepeats = *std::max_element(fColumnRepeats.begin(), fColumnRepeats.end());
  fRow.assign(static_cast<size_t>(width) + kSpan, 0);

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
  Run(frame, pixels, pitchBytes, PicturePart{width, height, 0, 0, width, height}, false, kept,
      changed);
}

void ScaledScanOut::Run(const ShownFrame& frame, uint32* pixels, int32 pitchBytes,
                        const PicturePart& part, bool smooth, bool kept,
                        std::vector<RowBand>* changed) {
  changed->clear();
  const DisplayMode& mode = frame.mode;
  const int32 width = part.width, height = part.height;
  if (frame.memory == nullptr || frame.bytes < mode.Bytes() || width <= 0 || height <= 0 ||
      part.x < 0 || part.y < 0 || part.x + width > part.fullWidth ||
      part.y + height > part.fullHeight || mode.width <= 0 || mode.height <= 0) {
    return;
  }
  if (smooth) {
    const bool sameSize = mode.width == fSmoothWidth && mode.height == fSmoothHeight &&
                          part == fSmoothPart;
    FitSmooth(mode.width, mode.height, part);
    // A nearest run that follows starts afresh.
    fSourceWidth = 0;
    RunSmooth(frame, pixels, pitchBytes, kept && sameSize, changed);
    return;
  }
  fSmoothWidth = 0;
  const bool sameSize =
      mode.width == fSourceWidth && mode.height == fSourceHeight && part == fPart;
  Fit(mode.width, mode.height, part);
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
      // Each window row written straight is a stream of stores of its own:
      // past a few at once the processor's write-combining buffers run out
      // and the stores go out in pieces, so a row covering more window rows
      // is made once and copied into them one after another.
      const bool direct = straight && fTargets.size() <= kStraightRows;
      PermuteRow(direct ? fTargets : std::vector<uint32*>());
      if (direct) continue;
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

void ScaledScanOut::FitSmooth(int32 sourceWidth, int32 sourceHeight, const PicturePart& part) {
  if (sourceWidth == fSmoothWidth && sourceHeight == fSmoothHeight && part == fSmoothPart) return;
  fSmoothWidth = sourceWidth;
  fSmoothHeight = sourceHeight;
  fSmoothPart = part;
  const std::vector<LinearTap> columns =
      LinearTaps(sourceWidth, part.fullWidth, part.x, part.width);
  fColumnFirst.resize(columns.size());
  // Eight weights a column, (256 - w, w) for each of the four channels, as
  // the pair of source pixels is laid out for a multiply-add.
  fColumnWeights.resize(columns.size() * 8);
  for (size_t x = 0; x < columns.size(); ++x) {
    fColumnFirst[x] = columns[x].first;
    for (size_t k = 0; k < 4; ++k) {
      fColumnWeights[x * 8 + 2 * k] = static_cast<int16>(256 - columns[x].weight);
      fColumnWeights[x * 8 + 2 * k + 1] = static_cast<int16>(columns[x].weight);
    }
  }
  fRowTaps = LinearTaps(sourceHeight, part.fullHeight, part.y, part.height);
  const size_t blocks = (columns.size() + kSpan - 1) / kSpan;
  fSmoothPermutable = PermuteSupported();
  fSmoothFirst.assign(blocks, 0);
  fSmoothOffsets.assign(blocks * kSpan, 0);
  fSmoothWeights.assign(blocks * 4 * kSpan, 0);
  // Which of the eight columns each quarter of the two halves holds.
  constexpr size_t kHalves[2][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}};
  for (size_t block = 0; block < blocks; ++block) {
    const int32 first = columns[block * kSpan].first;
    fSmoothFirst[block] = first;
    for (size_t k = 0; k < kSpan; ++k) {
      // Past the row's end the last column is made again, into the slack.
      const LinearTap& tap = columns[std::min(block * kSpan + k, columns.size() - 1)];
      const int32 offset = tap.first - first;
      fSmoothOffsets[block * kSpan + k] = offset;
      if (offset >= kSpan) fSmoothPermutable = false;
    }
    for (size_t half = 0; half < 2; ++half) {
      for (size_t quarter = 0; quarter < 4; ++quarter) {
        const size_t column =
            std::min(block * kSpan + kHalves[half][quarter], columns.size() - 1);
        for (size_t channel = 0; channel < 4; ++channel) {
          fSmoothWeights[block * 4 * kSpan + half * 16 + quarter * 4 + channel] =
              static_cast<int16>(columns[column].weight);
        }
      }
    }
  }
  // The last source pixel is read beside itself with no weight, and eight
  // are loaded from the one after a block's first: room for both.
  fColours.assign(static_cast<size_t>(sourceWidth) + kSpan + 1, 0);
  for (std::vector<uint32>& row : fAcross) row.assign(static_cast<size_t>(part.width) + kSpan, 0);
  fAcrossRow[0] = fAcrossRow[1] = -1;
}

void ScaledScanOut::BlendAcross(const ShownFrame& frame, const PixelTable& table, int32 y,
                                int32 slot) {
  const DisplayMode& mode = frame.mode;
  const uint8* row = frame.memory + static_cast<size_t>(y) * mode.BytesPerRow();
  uint32* const colours = fColours.data();
  if (mode.bitsPerPixel == 8) {
    LookUpRow(row, mode.width, table, colours);
  } else {
    for (int32 x = 0; x < mode.width; ++x) {
      colours[x] = mode.bitsPerPixel == 16 ? PixelFrom565(row, x) : PixelFromBgra(row, x);
    }
  }
  colours[mode.width] = colours[mode.width - 1];
  uint32* const out = fAcross[slot].data();
  fAcrossRow[slot] = y;
  if (fSmoothPermutable) {
    PermuteAcross(out);
    return;
  }
  const int32* const first = fColumnFirst.data();
  const int32 width = fSmoothPart.width;
  int32 x = 0;
#if defined(__SSE2__)
  const int16* const weights = fColumnWeights.data();
  const __m128i zero = _mm_setzero_si128();
  // Each column's two source pixels side by side in one load, their
  // channels interleaved, so that one multiply-add blends each channel.
  auto column = [&](int32 at) {
    const __m128i pair = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(colours + first[at])), zero);
    const __m128i interleaved = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
    const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + at * 8));
    return _mm_srli_epi32(_mm_madd_epi16(interleaved, weight), 8);
  };
  for (; x + 4 <= width; x += 4) {
    const __m128i two = _mm_packs_epi32(column(x), column(x + 1));
    const __m128i other = _mm_packs_epi32(column(x + 2), column(x + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(two, other));
  }
#endif
  for (; x < width; ++x) {
    const int32 w = fColumnWeights[static_cast<size_t>(x) * 8 + 1];
    out[x] = Blend(colours[first[x]], colours[first[x] + 1], static_cast<uint32>(w));
  }
}

#if defined(QV_PERMUTE)
namespace {

// Eight pixels of a and of b blended, b's weighted by `wLow` (for pixels
// 0, 1, 4, 5) and `wHigh` (2, 3, 6, 7), 256ths a channel.
QV_PERMUTE inline __m256i BlendEight(__m256i a, __m256i b, __m256i wLow, __m256i wHigh) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i whole = _mm256_set1_epi16(256);
  // 255 * 256 at most: the sum of the two products fits 16 bits unsigned.
  const __m256i low = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero),
                                          _mm256_sub_epi16(whole, wLow)),
                       _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wLow)),
      8);
  const __m256i high = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero),
                                          _mm256_sub_epi16(whole, wHigh)),
                       _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wHigh)),
      8);
  return _mm256_packus_epi16(low, high);
}

// BlendRows eight pixels a step, for rows on 32-byte boundaries.
QV_PERMUTE void BlendRowsWide(const uint32* a, const uint32* b, int32 w, uint32* to,
                              int32 width) {
  const __m256i weight = _mm256_set1_epi16(static_cast<int16>(w));
  int32 x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(to + x), BlendEight(pa, pb, weight, weight));
  }
  for (; x < width; ++x) to[x] = Blend(a[x], b[x], static_cast<uint32>(w));
}

}  // namespace

QV_PERMUTE void ScaledScanOut::PermuteAcross(uint32* out) {
  const uint32* const colours = fColours.data();
  const int32* const first = fSmoothFirst.data();
  const int32* const offsets = fSmoothOffsets.data();
  const int16* const weights = fSmoothWeights.data();
  const size_t blocks = fSmoothFirst.size();
  for (size_t block = 0; block < blocks; ++block) {
    const __m256i from =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + block * kSpan));
    // Each column's pair: the eight from the block's first source pixel,
    // and the eight from the one after it, placed alike.
    const __m256i a = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + first[block])), from);
    const __m256i b = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + first[block] + 1)), from);
    const int16* w = weights + block * 4 * kSpan;
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + block * kSpan),
        BlendEight(a, b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)),
                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16))));
  }
}
#else
// Never asked for: fSmoothPermutable stays false where AVX2 is not built.
void ScaledScanOut::PermuteAcross(uint32*) {}
#endif

void ScaledScanOut::RunSmooth(const ShownFrame& frame, uint32* pixels, int32 pitchBytes,
                              bool kept, std::vector<RowBand>* changed) {
  const DisplayMode& mode = frame.mode;
  const size_t rowBytes = static_cast<size_t>(mode.BytesPerRow());
  const bool compare = kept && mode.bitsPerPixel == 8 &&
                       fLastMemory.size() == rowBytes * mode.height &&
                       std::memcmp(fLastColors.data(), frame.colors.data(), sizeof fLastColors) == 0;
  fRowChanged.assign(static_cast<size_t>(mode.height), true);
  if (mode.bitsPerPixel == 8) {
    if (compare) {
      for (int32 y = 0; y < mode.height; ++y) {
        const size_t at = static_cast<size_t>(y) * rowBytes;
        fRowChanged[y] = std::memcmp(fLastMemory.data() + at, frame.memory + at, rowBytes) != 0;
      }
    }
    fLastMemory.assign(frame.memory, frame.memory + rowBytes * mode.height);
    fLastColors = frame.colors;
  } else {
    fLastMemory.clear();
  }
  // The rows blended across last time are of the last frame.
  fAcrossRow[0] = fAcrossRow[1] = -1;
  const PixelTable table = mode.bitsPerPixel == 8 ? MakePixelTable(frame.colors) : PixelTable{};
  const int32 width = fSmoothPart.width;
  // A row blended across is taken into the slot not holding the other row
  // the picture row needs.
  auto across = [&](int32 y, int32 keep) -> const uint32* {
    for (int32 slot = 0; slot < 2; ++slot) {
      if (fAcrossRow[slot] == y) return fAcross[slot].data();
    }
    const int32 slot = fAcrossRow[0] == keep ? 1 : 0;
    BlendAcross(frame, table, y, slot);
    return fAcross[slot].data();
  };
  for (int32 y = 0; y < fSmoothPart.height; ++y) {
    const LinearTap& tap = fRowTaps[static_cast<size_t>(y)];
    const int32 below = std::min(tap.first + 1, mode.height - 1);
    if (!fRowChanged[tap.first] && !(tap.weight > 0 && fRowChanged[below])) continue;
    if (!changed->empty() && changed->back().y + changed->back().rows == y) {
      ++changed->back().rows;
    } else {
      changed->push_back(RowBand{y, 1});
    }
    uint32* target = RowOf(pixels, pitchBytes, y);
    const uint32* top = across(tap.first, below);
    if (tap.weight == 0) {
      CopyRow(top, target, width);
    } else {
      const uint32* bottom = across(below, tap.first);
#if defined(QV_PERMUTE)
      if (fSmoothPermutable && reinterpret_cast<uintptr_t>(target) % 32 == 0) {
        BlendRowsWide(top, bottom, tap.weight, target, width);
        continue;
      }
#endif
      BlendRows(top, bottom, tap.weight, target, width);
    }
  }
  FinishStores();
}

}  // namespace standin::sdl
