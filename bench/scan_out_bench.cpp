// The desktop display's scan-out of one 640 x 480 8-bit frame into 32-bit
// pixels, against a plain copy of as many bytes as it writes.
#include <benchmark/benchmark.h>

#ifdef QUORVANE_WITH_SDL

#include <cstring>
#include <memory>

#include "bench_frame.h"
#include "sdl/scan_out.h"
#include "shown_frame.h"

namespace {

constexpr int32 kWidth = 640;
constexpr int32 kHeight = 480;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

// On a page boundary, as a texture's memory is; see bench_frame.h.
struct PixelFrame {
  alignas(4096) uint32 pixels[kPixels];
};

// The whole scan-out as a retrace makes it, the colour table's lookup included.
void BM_ScanOut8Bit(benchmark::State& state) {
  const FramePtr noise = noisy_frame();
  const standin::ShownFrame frame = shown_frame(*noise);
  auto out = std::make_unique<PixelFrame>();
  for (auto _ : state) {
    standin::sdl::ScanOut(frame, out->pixels, kWidth * 4);
    benchmark::DoNotOptimize(out->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(PixelFrame)));
}

// The conversion alone in each of its forms: 0 any processor's, 1 the wide one.
void BM_ConvertIndexedForm(benchmark::State& state) {
  const auto form = static_cast<standin::sdl::ScanForm>(state.range(0));
  if (!standin::sdl::ScanFormSupported(form)) {
    state.SkipWithError("this processor cannot run that form");
    return;
  }
  const FramePtr noise = noisy_frame();
  const standin::sdl::PixelTable table = standin::sdl::MakePixelTable(bench_colors());
  auto out = std::make_unique<PixelFrame>();
  for (auto _ : state) {
    standin::sdl::ConvertIndexed(noise->bytes, kWidth, kHeight, kWidth, table, out->pixels,
                                 kWidth * 4, form);
    benchmark::DoNotOptimize(out->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(PixelFrame)));
}

void BM_OutputCopy(benchmark::State& state) {
  auto source = std::make_unique<PixelFrame>();
  std::memset(source->pixels, 0x5a, sizeof(PixelFrame));
  auto target = std::make_unique<PixelFrame>();
  for (auto _ : state) {
    std::memcpy(target->pixels, source->pixels, sizeof(PixelFrame));
    benchmark::DoNotOptimize(target->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(PixelFrame)));
}

// Scan-out and copy taken turn about; see time_against_copy.
void BM_ScanOutAgainstCopy(benchmark::State& state) {
  const FramePtr noise = noisy_frame();
  const standin::ShownFrame frame = shown_frame(*noise);
  auto out = std::make_unique<PixelFrame>();
  auto source = std::make_unique<PixelFrame>();
  std::memset(source->pixels, 0x5a, sizeof(PixelFrame));
  auto target = std::make_unique<PixelFrame>();
  time_against_copy(state, source->pixels, target->pixels, sizeof(PixelFrame),
                    [&] { standin::sdl::ScanOut(frame, out->pixels, kWidth * 4); });
}

BENCHMARK(BM_ScanOut8Bit);
BENCHMARK(BM_ScanOutAgainstCopy);
BENCHMARK(BM_ConvertIndexedForm)->ArgName("wide")->Arg(0)->Arg(1);
BENCHMARK(BM_OutputCopy);

}  // namespace

#endif
