// The desktop display's scan-out of one 640 x 480 8-bit frame into 32-bit
// pixels, against a plain copy of as many bytes as it writes.
#include <benchmark/benchmark.h>

#ifdef QUORVANE_WITH_SDL

#include <chrono>
#include <cstring>
#include <memory>

#include "bench_frame.h"
#include "sdl/scan_out.h"

namespace {

constexpr int32 kWidth = 640;
constexpr int32 kHeight = 480;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

// On a page boundary, as a texture's memory is; see bench_frame.h.
struct PixelFrame {
  alignas(4096) uint32 pixels[kPixels];
};

standin::ColorTable bench_colors() {
  standin::ColorTable colors{};
  for (int i = 0; i < 256; i++) colors[i] = rgb_color{uint8(i), uint8(255 - i), uint8(i * 7), 255};
  return colors;
}

standin::ShownFrame shown_frame(const BenchFrame& picture) {
  standin::ShownFrame frame;
  frame.mode.width = kWidth;
  frame.mode.height = kHeight;
  frame.mode.bitsPerPixel = 8;
  frame.memory = picture.bytes;
  frame.bytes = kFrameBytes;
  frame.colors = bench_colors();
  return frame;
}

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

// Scan-out and copy taken turn about, each timed on its own, so that both
// meet the same moments of a shared machine: the ratio is the figure to read.
void BM_ScanOutAgainstCopy(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const FramePtr noise = noisy_frame();
  const standin::ShownFrame frame = shown_frame(*noise);
  auto out = std::make_unique<PixelFrame>();
  auto source = std::make_unique<PixelFrame>();
  std::memset(source->pixels, 0x5a, sizeof(PixelFrame));
  auto target = std::make_unique<PixelFrame>();
  Clock::duration scanning{}, copying{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    standin::sdl::ScanOut(frame, out->pixels, kWidth * 4);
    benchmark::ClobberMemory();
    const Clock::time_point between = Clock::now();
    std::memcpy(target->pixels, source->pixels, sizeof(PixelFrame));
    benchmark::ClobberMemory();
    copying += Clock::now() - between;
    scanning += between - start;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["scan_out_us"] = std::chrono::duration<double, std::micro>(scanning).count() / runs;
  state.counters["copy_us"] = std::chrono::duration<double, std::micro>(copying).count() / runs;
  state.counters["ratio"] = copying.count() > 0 ? double(scanning.count()) / double(copying.count()) : 0;
}

BENCHMARK(BM_ScanOut8Bit);
BENCHMARK(BM_ScanOutAgainstCopy);
BENCHMARK(BM_ConvertIndexedForm)->ArgName("wide")->Arg(0)->Arg(1);
BENCHMARK(BM_OutputCopy);

}  // namespace

#endif
