// The desktop display's scan-out of one 640 x 480 8-bit frame scaled to a
// whole screen's picture (1440 x 1080 between the bars of 1920 x 1080, and
// 2880 x 2160 of 3840 x 2160), against a plain copy of the picture it
// writes, and against the two steps it replaces: the scan-out into a
// 640 x 480 picture and SDL's scaled blit of that.
#include <benchmark/benchmark.h>

#ifdef QUORVANE_WITH_SDL

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_frame.h"
#include "sdl/scaled_scan_out.h"
#include "sdl/scan_out.h"

namespace {

using Clock = std::chrono::steady_clock;

// Page-aligned, as a window surface's shared memory is.
struct Pixels {
  explicit Pixels(size_t count)
      : data(static_cast<uint32*>(std::aligned_alloc(4096, (count * 4 + 4095) / 4096 * 4096))) {}
  ~Pixels() { std::free(data); }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  uint32* data;
};

standin::ShownFrame ShownNoise(const BenchFrame& picture) {
  standin::ShownFrame frame;
  frame.mode.width = kFrameWidth;
  frame.mode.height = kFrameHeight;
  frame.mode.bitsPerPixel = 8;
  frame.memory = picture.bytes;
  frame.bytes = kFrameBytes;
  for (int i = 0; i < 256; i++) frame.colors[i] = rgb_color{uint8(i), uint8(255 - i), uint8(i * 7), 255};
  return frame;
}

void Report(benchmark::State& state, Clock::duration work, Clock::duration copying) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["scan_out_us"] = std::chrono::duration<double, std::micro>(work).count() / runs;
  state.counters["copy_us"] = std::chrono::duration<double, std::micro>(copying).count() / runs;
  state.counters["ratio"] = copying.count() > 0 ? double(work.count()) / double(copying.count()) : 0;
}

// The one pass and a copy of its output taken turn about, each timed on its
// own, so that both meet the same moments of a shared machine: the ratio is
// the figure to read. Arguments: the picture's width and height.
void BM_ScaledScanOutAgainstCopy(benchmark::State& state) {
  const int32 width = static_cast<int32>(state.range(0));
  const int32 height = static_cast<int32>(state.range(1));
  const size_t count = static_cast<size_t>(width) * height;
  const FramePtr noise = noisy_frame();
  const standin::ShownFrame frame = ShownNoise(*noise);
  Pixels out(count), source(count), target(count);
  std::memset(source.data, 0x5a, count * 4);
  // Every frame whole, as when every row of the picture has changed.
  standin::sdl::ScaledScanOut scaler;
  std::vector<standin::sdl::RowBand> changed;
  Clock::duration scanning{}, copying{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    scaler.Run(frame, out.data, width * 4, width, height, false, &changed);
    benchmark::ClobberMemory();
    const Clock::time_point between = Clock::now();
    std::memcpy(target.data, source.data, count * 4);
    benchmark::ClobberMemory();
    copying += Clock::now() - between;
    scanning += between - start;
  }
  Report(state, scanning, copying);
}

// The two steps the one pass replaced, against the same copy.
void BM_ScanOutThenStretchAgainstCopy(benchmark::State& state) {
  const int32 width = static_cast<int32>(state.range(0));
  const int32 height = static_cast<int32>(state.range(1));
  const size_t count = static_cast<size_t>(width) * height;
  const FramePtr noise = noisy_frame();
  const standin::ShownFrame frame = ShownNoise(*noise);
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (picture == nullptr || window == nullptr) {
    state.SkipWithError("SDL made no surface");
    return;
  }
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  Pixels source(count), target(count);
  std::memset(source.data, 0x5a, count * 4);
  Clock::duration scanning{}, copying{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    standin::sdl::ScanOut(frame, static_cast<uint32*>(picture->pixels), picture->pitch);
    SDL_Rect to{0, 0, width, height};
    SDL_BlitScaled(picture, nullptr, window, &to);
    benchmark::ClobberMemory();
    const Clock::time_point between = Clock::now();
    std::memcpy(target.data, source.data, count * 4);
    benchmark::ClobberMemory();
    copying += Clock::now() - between;
    scanning += between - start;
  }
  Report(state, scanning, copying);
  SDL_FreeSurface(picture);
  SDL_FreeSurface(window);
}

BENCHMARK(BM_ScaledScanOutAgainstCopy)->ArgNames({"w", "h"})->Args({1440, 1080})->Args({2880, 2160});
BENCHMARK(BM_ScanOutThenStretchAgainstCopy)->ArgNames({"w", "h"})->Args({1440, 1080})->Args({2880, 2160});

}  // namespace

#endif
