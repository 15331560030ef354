// The sweep looks serial through its left neighbour, but truncating averages
// compose exactly: floor((floor((c + a) / 4) + b) / 4) = floor((c + a + 4b) / 16)
// for whole numbers c, a, b >= 0. Within a row every new pixel is
//   n[x] = (n[x - 1] + t[x]) >> 2,   t[x] = above (new) + right (old) + below (old),
// so for a group of four that starts after a carry c (the new value left of it)
//   n[x + j] = (c + S_j) >> (2j + 2),   S_j = t[x] + 4 t[x + 1] + ... + 4^j t[x + j],
// each one computable on its own once c is known. The same identity in base
// 256 links the groups: the carry into the g-th group of a chunk of sixteen is
//   c_g = (c + G_0 + 2^8 G_1 + ... + 2^(8(g-1)) G_(g-1)) >> 8g,   G = S_3 of a group,
// and the carry into the next chunk is the same sum over all four, shifted by
// 32. Only that one add and shift per sixteen pixels has to wait for the one
// before; everything else runs across the lanes. The integer arithmetic is
// exact, so the bytes are those of the plain sweep.
#include "blur_variants.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

using namespace blur_geometry;

#define QV_AVX2 __attribute__((target("avx2")))

namespace {

constexpr int32 kChunk = 16;  // pixels per AVX2 register of 16-bit lanes
constexpr int32 kChunks = kStride / kChunk;
static_assert(kStride % kChunk == 0, "a row is a whole number of chunks");

// A row's worth of sums, kept between its two sweeps. S_3 <= 765 * 85 =
// 65,025 and a carry is at most 255, so c + S_j never leaves 16 bits; E_3 + c
// stays below 2^32, and a chunk's total below 2^41.
struct RowScratch {
  alignas(32) uint16 group_sums[kStride];         // S_j, four pixels a group
  alignas(32) uint64 group_offsets[kChunks * 4];  // E_g, four groups a chunk
};

// First sweep over a row: the sums of every pixel but its left neighbour,
// folded into S_j per group and E_g per chunk. Reads the new row above and
// the old row and row below; writes only the scratch.
QV_AVX2 void sum_row(const uint8* row, RowScratch& s) {
  const __m256i weights = _mm256_setr_epi16(1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64);
  const __m256i group_shift = _mm256_setr_epi64x(0, 8, 16, 24);
  const __m256i zero = _mm256_setzero_si256();
  for (int32 k = 0; k < kChunks; k++) {
    const int32 x = k * kChunk;
    const __m256i above = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - kStride)));
    // At column 639 the right neighbour is column 0 of the row below: for row
    // 477 that is row 478, so nothing here ever reaches row 479.
    const __m256i right = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1)));
    const __m256i below = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + kStride)));
    __m256i sums = _mm256_mullo_epi16(_mm256_add_epi16(_mm256_add_epi16(above, right), below), weights);
    // Prefix sums inside each 64-bit lane, that is inside each group of four.
    sums = _mm256_add_epi16(sums, _mm256_slli_epi64(sums, 16));
    sums = _mm256_add_epi16(sums, _mm256_slli_epi64(sums, 32));
    _mm256_store_si256(reinterpret_cast<__m256i*>(s.group_sums + x), sums);

    // G_g * 2^(8g), then their exclusive prefix across the four groups.
    const __m256i scaled = _mm256_sllv_epi64(_mm256_srli_epi64(sums, 48), group_shift);
    const __m256i pairs = _mm256_add_epi64(scaled, _mm256_bslli_epi128(scaled, 8));
    const __m256i low_pair = _mm256_blend_epi32(_mm256_permute4x64_epi64(pairs, 0x55), zero, 0x0F);
    const __m256i inclusive = _mm256_add_epi64(pairs, low_pair);
    _mm256_store_si256(reinterpret_cast<__m256i*>(s.group_offsets + 4 * k), _mm256_sub_epi64(inclusive, scaled));
  }
}

// Second sweep: the carries, and from them the new pixels of the row. Takes
// the carry from the left of column 0 and returns the new column 639, the
// carry into the next row.
QV_AVX2 uint64 write_row(uint8* row, const RowScratch& s, uint64 carry) {
  const __m256i group_shift = _mm256_setr_epi64x(0, 8, 16, 24);
  // Spreads the low 16 bits of each 64-bit lane over its four 16-bit lanes.
  const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9,
                                          0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
  // x >> 2, 4, 6, 8 as the high half of x * 2^14, 2^12, 2^10, 2^8: exact, and
  // AVX2 has no per-lane shift of 16-bit lanes.
  const __m256i shift = _mm256_setr_epi16(1 << 14, 1 << 12, 1 << 10, 1 << 8, 1 << 14, 1 << 12, 1 << 10, 1 << 8,
                                          1 << 14, 1 << 12, 1 << 10, 1 << 8, 1 << 14, 1 << 12, 1 << 10, 1 << 8);
  for (int32 k = 0; k < kChunks; k++) {
    const int32 x = k * kChunk;
    const uint64* offsets = s.group_offsets + 4 * k;
    const __m256i offset = _mm256_load_si256(reinterpret_cast<const __m256i*>(offsets));
    const __m256i carries = _mm256_srlv_epi64(
        _mm256_add_epi64(offset, _mm256_set1_epi64x(static_cast<long long>(carry))), group_shift);
    // The serial path: one add and one shift per sixteen pixels.
    const uint64 chunk_total = offsets[3] + (static_cast<uint64>(s.group_sums[x + kChunk - 1]) << 24);
    carry = (carry + chunk_total) >> 32;

    const __m256i sums = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.group_sums + x));
    const __m256i fresh = _mm256_mulhi_epu16(_mm256_add_epi16(sums, _mm256_shuffle_epi8(carries, spread)), shift);
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(fresh), _mm256_extracti128_si256(fresh, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), bytes);
  }
  return carry;
}

}  // namespace

bool blur_avx2_supported() {
  __builtin_cpu_init();  // may run before the constructors that would do it
  return __builtin_cpu_supports("avx2");
}

void blur_pass_avx2(uint8* frame) {
  RowScratch scratch;
  uint64 carry = frame[kFirstRow * kStride - 1];  // row 0, column 639
  for (int32 r = kFirstRow; r < kEndRow; r++) {
    uint8* row = frame + r * kStride;
    // The whole row is summed before any of it is written: its right
    // neighbours must still be the old values.
    sum_row(row, scratch);
    carry = write_row(row, scratch, carry);
  }
}

#else

// Nothing to run it on: blur_pass never calls it, and anything else that does
// still gets the right bytes.
bool blur_avx2_supported() { return false; }

void blur_pass_avx2(uint8* frame) { blur_pass_portable(frame); }

#endif
