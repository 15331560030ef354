#include "sdl/scan_out.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QV_SCAN_WIDE __attribute__((target("avx2,bmi")))
#define QV_SCAN_WIDE_STEP inline __attribute__((always_inline, target("avx2,bmi")))
#endif

namespace standin::sdl {

namespace {

constexpr uint32 kOpaque = 0xff000000u;

// Where the pixels go: past the cache into a picture that another reads
// next, or into the cache for a row this thread goes on to use.
enum class Stores { kStreamed, kCached };

uint32 Argb(uint32 red, uint32 green, uint32 blue) {
  return kOpaque | (red << 16) | (green << 8) | blue;
}

#if defined(__SSE2__)
constexpr bool kVectorRows = std::endian::native == std::endian::little;
constexpr int32 kBlock = 16;  // pixels per step: two words of indices

// Four pixels in one vector, the first at the lowest address.
__m128i Quad(const PixelTable& table, uint32 indices) {
  const __m128i low = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(table[uint8(indices)])),
                                         _mm_cvtsi32_si128(int(table[uint8(indices >> 8)])));
  const __m128i high = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(table[uint8(indices >> 16)])),
                                          _mm_cvtsi32_si128(int(table[indices >> 24])));
  return _mm_unpacklo_epi64(low, high);
}

template <Stores kStores>
inline void Put(__m128i* to, __m128i four) {
  if constexpr (kStores == Stores::kStreamed) {
    _mm_stream_si128(to, four);
  } else {
    _mm_store_si128(to, four);
  }
}

// Sixteen pixels a step from x on, while a whole step fits; returns where it
// stopped. `out + x` is 16-byte aligned.
template <Stores kStores>
int32 ConvertBlocks(const uint8* row, int32 x, int32 width, const PixelTable& table,
                    uint32* out) {
  for (; x + kBlock <= width; x += kBlock) {
    uint64 first, second;
    std::memcpy(&first, row + x, sizeof first);
    std::memcpy(&second, row + x + 8, sizeof second);
    auto* to = reinterpret_cast<__m128i*>(out + x);
    Put<kStores>(to, Quad(table, uint32(first)));
    Put<kStores>(to + 1, Quad(table, uint32(first >> 32)));
    Put<kStores>(to + 2, Quad(table, uint32(second)));
    Put<kStores>(to + 3, Quad(table, uint32(second >> 32)));
  }
  return x;
}
#endif

#if defined(QV_SCAN_WIDE)
// Index k of a word of eight, in one instruction.
QV_SCAN_WIDE_STEP uint64 IndexAt(uint64 indices, unsigned k) {
  return _bextr_u64(indices, 8 * k, 8);
}

// Four pixels with one plain load and two loaded straight into their lanes.
// Processors of this kind do two vector loads a cycle but three loads in
// all, and a lookup takes one load a pixel at the least: the fourth goes
// through a general register, which the empty asm keeps the compiler from
// folding back into a vector load.
QV_SCAN_WIDE_STEP __m128i QuadInserted(const uint32* table, uint64 indices, unsigned first) {
  __m128i quad = _mm_cvtsi32_si128(int(table[IndexAt(indices, first)]));
  quad = _mm_insert_epi32(quad, int(table[IndexAt(indices, first + 1)]), 1);
  quad = _mm_insert_epi32(quad, int(table[IndexAt(indices, first + 2)]), 2);
  uint32 last = table[IndexAt(indices, first + 3)];
  asm("" : "+r"(last));
  return _mm_insert_epi32(quad, int(last), 3);
}

// ConvertBlocks with the wide form's lookups.
template <Stores kStores>
QV_SCAN_WIDE int32 ConvertBlocksWide(const uint8* row, int32 x, int32 width,
                                     const PixelTable& table, uint32* out) {
  for (; x + kBlock <= width; x += kBlock) {
    uint64 first, second;
    std::memcpy(&first, row + x, sizeof first);
    std::memcpy(&second, row + x + 8, sizeof second);
    auto* to = reinterpret_cast<__m128i*>(out + x);
    Put<kStores>(to, QuadInserted(table.data(), first, 0));
    Put<kStores>(to + 1, QuadInserted(table.data(), first, 4));
    Put<kStores>(to + 2, QuadInserted(table.data(), second, 0));
    Put<kStores>(to + 3, QuadInserted(table.data(), second, 4));
  }
  return x;
}
#endif

// The loop is bound by how many loads a pixel takes, not by memory: eight
// indices are read as one word and each lookup lands straight in a vector
// lane, four pixels to a store. A gather is slower here than these scalar
// lookups into a table that sits in the first-level cache. The stores bypass
// the cache: the picture is read next by the window system or the blit that
// scales it, not by this thread, and 1.2 MB written through the cache would
// first read every line of it in.
template <Stores kStores = Stores::kStreamed>
void ConvertRow(const uint8* row, int32 width, const PixelTable& table, uint32* out,
                ScanForm form) {
  int32 x = 0;
#if defined(__SSE2__)
  if constexpr (kVectorRows) {
    // Streaming stores need 16-byte aligned targets; pixels are 4-byte ones.
    while (x < width && (reinterpret_cast<uintptr_t>(out + x) & 15) != 0) {
      out[x] = table[row[x]];
      ++x;
    }
#if defined(QV_SCAN_WIDE)
    if (form == ScanForm::kWide) x = ConvertBlocksWide<kStores>(row, x, width, table, out);
#endif
    x = ConvertBlocks<kStores>(row, x, width, table, out);
  }
#endif
  (void)form;
  for (; x < width; ++x) out[x] = table[row[x]];
}

// Streamed stores are weakly ordered: they are made visible before whoever
// is handed the picture next reads it.
void FinishStores() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

uint32* RowOf(uint32* pixels, int32 pitchBytes, int32 y) {
  return reinterpret_cast<uint32*>(reinterpret_cast<uint8*>(pixels) +
                                   static_cast<size_t>(y) * pitchBytes);
}

}  // namespace

// 5-6-5 bits, little-endian, widened so that full scale stays full scale.
uint32 PixelFrom565(const uint8* row, int32 x) {
  const uint32 word = row[2 * x] | (uint32(row[2 * x + 1]) << 8);
  const uint32 red = (word >> 11) & 0x1f, green = (word >> 5) & 0x3f, blue = word & 0x1f;
  return Argb((red << 3) | (red >> 2), (green << 2) | (green >> 4), (blue << 3) | (blue >> 2));
}

// The card's byte order is blue, green, red, alpha.
uint32 PixelFromBgra(const uint8* row, int32 x) {
  return Argb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
}

PixelTable MakePixelTable(const ColorTable& colors) {
  PixelTable table{};
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = Argb(colors[i].red, colors[i].green, colors[i].blue);
  }
  return table;
}

bool ScanFormSupported(ScanForm form) {
  if (form == ScanForm::kPortable) return true;
#if defined(QV_SCAN_WIDE)
  if constexpr (kVectorRows) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
  }
#endif
  return false;
}

namespace {

ScanForm FastestScanForm() {
  // Asked once: the processor does not change under a running process.
  static const ScanForm fastest =
      ScanFormSupported(ScanForm::kWide) ? ScanForm::kWide : ScanForm::kPortable;
  return fastest;
}

}  // namespace

void ConvertIndexed(const uint8* memory, int32 width, int32 height, int32 stride,
                    const PixelTable& table, uint32* pixels, int32 pitchBytes, ScanForm form) {
  for (int32 y = 0; y < height; ++y) {
    ConvertRow(memory + static_cast<size_t>(y) * stride, width, table,
               RowOf(pixels, pitchBytes, y), form);
  }
  FinishStores();
}

void ConvertIndexed(const uint8* memory, int32 width, int32 height, int32 stride,
                    const PixelTable& table, uint32* pixels, int32 pitchBytes) {
  ConvertIndexed(memory, width, height, stride, table, pixels, pitchBytes, FastestScanForm());
}

void LookUpRow(const uint8* row, int32 width, const PixelTable& table, uint32* out) {
  ConvertRow<Stores::kCached>(row, width, table, out, FastestScanForm());
}

void ScanOut(const ShownFrame& frame, uint32* pixels, int32 pitchBytes) {
  const DisplayMode& mode = frame.mode;
  const int32 stride = mode.BytesPerRow();
  if (frame.memory == nullptr || frame.bytes < mode.Bytes()) return;

  if (mode.bitsPerPixel == 8) {
    // Made anew for every frame: 256 entries against the frame's 307,200
    // pixels cost nothing worth keeping a copy of the table for.
    ConvertIndexed(frame.memory, mode.width, mode.height, stride,
                   MakePixelTable(frame.colors), pixels, pitchBytes);
    return;
  }
  for (int32 y = 0; y < mode.height; ++y) {
    const uint8* row = frame.memory + static_cast<size_t>(y) * stride;
    uint32* out = RowOf(pixels, pitchBytes, y);
    if (mode.bitsPerPixel == 16) {
      for (int32 x = 0; x < mode.width; ++x) out[x] = PixelFrom565(row, x);
    } else {
      for (int32 x = 0; x < mode.width; ++x) out[x] = PixelFromBgra(row, x);
    }
  }
}

}  // namespace standin::sdl
