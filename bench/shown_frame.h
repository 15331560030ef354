// A frame of the emulated display as a retrace shows it, for the scan-out
// benchmarks, and the way they time a scan-out against a plain copy.
#ifndef QUORVANE_BENCH_SHOWN_FRAME_H
#define QUORVANE_BENCH_SHOWN_FRAME_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "backend/screen_stack.h"
#include "bench_frame.h"

inline standin::ColorTable bench_colors() {
  standin::ColorTable colors{};
  for (int i = 0; i < 256; i++) colors[i] = rgb_color{uint8(i), uint8(255 - i), uint8(i * 7), 255};
  return colors;
}

// The picture as 8-bit display memory of the effect's own size.
inline standin::ShownFrame shown_frame(const BenchFrame& picture) {
  standin::ShownFrame frame;
  frame.mode.width = kFrameWidth;
  frame.mode.height = kFrameHeight;
  frame.mode.bitsPerPixel = 8;
  frame.memory = picture.bytes;
  frame.bytes = kFrameBytes;
  frame.colors = bench_colors();
  return frame;
}

// The work and a copy of `bytes` from `source` to `target` taken turn
// about, each timed on its own, so that both meet the same moments of a
// shared machine: the ratio is the figure to read.
template <typename Work>
void time_against_copy(benchmark::State& state, const void* source, void* target, size_t bytes,
                       Work work) {
  using Clock = std::chrono::steady_clock;
  Clock::duration working{}, copying{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    work();
    benchmark::ClobberMemory();
    const Clock::time_point between = Clock::now();
    std::memcpy(target, source, bytes);
    benchmark::ClobberMemory();
    copying += Clock::now() - between;
    working += between - start;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["scan_out_us"] = std::chrono::duration<double, std::micro>(working).count() / runs;
  state.counters["copy_us"] = std::chrono::duration<double, std::micro>(copying).count() / runs;
  state.counters["ratio"] = copying.count() > 0 ? double(working.count()) / double(copying.count()) : 0;
}

#endif  // QUORVANE_BENCH_SHOWN_FRAME_H
