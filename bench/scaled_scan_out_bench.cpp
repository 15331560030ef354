// The desktop display's scan-out of one 640 x 480 8-bit frame scaled to a
// whole screen's picture (1440 x 1080 between the bars of 1920 x 1080, and
// 2880 x 2160 of 3840 x 2160), against a plain copy of the picture it
// writes, against the two steps it replaces (the scan-out into a 640 x 480
// picture and SDL's scaled blit of that), and against the least any
// scan-out can do: the picture's bytes streamed out once. Beside the nearest
// pass, the smooth one (bilinear) of the same pictures, and the nearest one
// of the part of a picture that fills a whole 16:9, portrait or 4K screen.
#include <benchmark/benchmark.h>

#ifdef QUORVANE_WITH_SDL

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bench_frame.h"
#include "sdl/scaled_scan_out.h"
#include "sdl/scan_out.h"
#include "shown_frame.h"

namespace {

// Page-aligned, as a window surface's shared memory is.
struct Pixels {
  explicit Pixels(size_t count)
      : data(static_cast<uint32*>(std::aligned_alloc(4096, (count * 4 + 4095) / 4096 * 4096))) {
    std::memset(data, 0x5a, count * 4);
  }
  ~Pixels() { std::free(data); }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  uint32* data;
};

// A frame of noise and the size of the picture it is scaled to, from the
// benchmark's arguments: width and height.
struct Scaling {
  explicit Scaling(const benchmark::State& state)
      : width(static_cast<int32>(state.range(0))),
        height(static_cast<int32>(state.range(1))),
        count(static_cast<size_t>(width) * height),
        frame(shown_frame(*noise)) {}
  const int32 width;
  const int32 height;
  const size_t count;
  const FramePtr noise = noisy_frame();
  const standin::ShownFrame frame;
};

// The one pass and a copy of its output taken turn about; see
// time_against_copy.
void BM_ScaledScanOutAgainstCopy(benchmark::State& state) {
  const Scaling s(state);
  const int32 width = s.width, height = s.height;
  const standin::ShownFrame& frame = s.frame;
  Pixels out(s.count), source(s.count), target(s.count);
  // Every frame whole, as when every row of the picture has changed.
  standin::sdl::ScaledScanOut scaler;
  std::vector<standin::sdl::RowBand> changed;
  time_against_copy(state, source.data, target.data, s.count * 4, [&] {
    scaler.Run(frame, out.data, width * 4, width, height, false, &changed);
  });
}

// The same pass, smooth.
void BM_SmoothScanOutAgainstCopy(benchmark::State& state) {
  const Scaling s(state);
  const standin::sdl::PicturePart part{s.width, s.height, 0, 0, s.width, s.height};
  Pixels out(s.count), source(s.count), target(s.count);
  standin::sdl::ScaledScanOut scaler;
  std::vector<standin::sdl::RowBand> changed;
  time_against_copy(state, source.data, target.data, s.count * 4, [&] {
    scaler.Run(s.frame, out.data, s.width * 4, part, true, false, &changed);
  });
}

// The nearest pass of the part of the picture that fills a screen of the
// benchmark's width and height, the rest cut off.
void BM_FillingScanOutAgainstCopy(benchmark::State& state) {
  const Scaling s(state);
  standin::sdl::PicturePart part{s.width, s.height, 0, 0, s.width, s.height};
  if (int64_t{s.width} * kFrameHeight > int64_t{s.height} * kFrameWidth) {
    part.fullHeight = s.width * kFrameHeight / kFrameWidth;
    part.y = (part.fullHeight - s.height) / 2;
  } else {
    part.fullWidth = s.height * kFrameWidth / kFrameHeight;
    part.x = (part.fullWidth - s.width) / 2;
  }
  Pixels out(s.count), source(s.count), target(s.count);
  standin::sdl::ScaledScanOut scaler;
  std::vector<standin::sdl::RowBand> changed;
  time_against_copy(state, source.data, target.data, s.count * 4, [&] {
    scaler.Run(s.frame, out.data, s.width * 4, part, state.range(2) != 0, false, &changed);
  });
}

// The two steps the one pass replaced, against the same copy.
void BM_ScanOutThenStretchAgainstCopy(benchmark::State& state) {
  const Scaling s(state);
  const int32 width = s.width, height = s.height;
  const standin::ShownFrame& frame = s.frame;
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* window =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (picture == nullptr || window == nullptr) {
    state.SkipWithError("SDL made no surface");
    return;
  }
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  Pixels source(s.count), target(s.count);
  time_against_copy(state, source.data, target.data, s.count * 4, [&] {
    standin::sdl::ScanOut(frame, static_cast<uint32*>(picture->pixels), picture->pitch);
    SDL_Rect to{0, 0, width, height};
    SDL_BlitScaled(picture, nullptr, window, &to);
  });
  SDL_FreeSurface(picture);
  SDL_FreeSurface(window);
}

// The floor under any scan-out: the picture's bytes written once, past the
// cache, with nothing read, against the same copy.
void BM_StreamedFillAgainstCopy(benchmark::State& state) {
  const Scaling s(state);
  Pixels out(s.count), source(s.count), target(s.count);
  uint32 value = 0;
  time_against_copy(state, source.data, target.data, s.count * 4, [&] {
    ++value;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (size_t at = 0; at + 4 <= s.count; at += 4) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(out.data + at), four);
    }
    _mm_sfence();
#else
    std::fill(out.data, out.data + s.count, value);
#endif
  });
}

BENCHMARK(BM_ScaledScanOutAgainstCopy)->ArgNames({"w", "h"})->Args({1440, 1080})->Args({2880, 2160});
BENCHMARK(BM_SmoothScanOutAgainstCopy)->ArgNames({"w", "h"})->Args({1440, 1080})->Args({2880, 2160});
BENCHMARK(BM_FillingScanOutAgainstCopy)
    ->ArgNames({"w", "h", "smooth"})
    ->Args({1920, 1080, 0})
    ->Args({1080, 1920, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1});
BENCHMARK(BM_ScanOutThenStretchAgainstCopy)->ArgNames({"w", "h"})->Args({1440, 1080})->Args({2880, 2160});
BENCHMARK(BM_StreamedFillAgainstCopy)->ArgNames({"w", "h"})->Args({1440, 1080})->Args({2880, 2160});

}  // namespace

#endif
