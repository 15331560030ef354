// The blur pass against the plain sweep it must match and against the least a
// frame can cost: one copy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_frame.h"
#include "blur.h"
#include "blur_variants.h"

namespace {

void blur_in_place(benchmark::State& state, void (*pass)(uint8*)) {
  FramePtr frame = noisy_frame();
  for (auto _ : state) {
    pass(frame->bytes);
    benchmark::DoNotOptimize(frame->bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlurredPixels);
}

void BM_BlurFast(benchmark::State& state) { blur_in_place(state, blur_pass); }
void BM_BlurReference(benchmark::State& state) { blur_in_place(state, blur_pass_reference); }
void BM_BlurPortable(benchmark::State& state) { blur_in_place(state, blur_pass_portable); }

void BM_FrameCopy(benchmark::State& state) {
  const FramePtr source = noisy_frame();
  FramePtr target = black_frame();
  for (auto _ : state) {
    std::memcpy(target->bytes, source->bytes, kFrameBytes);
    benchmark::DoNotOptimize(target->bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFrameBytes));
}

BENCHMARK(BM_BlurFast);
BENCHMARK(BM_BlurReference);
BENCHMARK(BM_BlurPortable);
BENCHMARK(BM_FrameCopy);

}  // namespace
