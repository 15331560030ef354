// The effect's per-frame passes one at a time: the static particles, the
// sparks and the palette fade.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench_frame.h"
#include "main3oldfast.h"
#include "palette_timer.h"
#include "palettes.h"
#include "particle_field.h"
#include "sparks.h"

namespace {

constexpr int kBurstsFor1500 = 10;  // 150 sparks a burst

void BM_ParticlePass(benchmark::State& state) {
  const int32 n = static_cast<int32>(state.range(0));
  std::vector<float> x(n), y(n), vx(n), vy(n);
  const StaticField field{x.data(), y.data(), vx.data(), vy.data(), n};
  srand(1);
  field_Scatter(field);
  FramePtr frame = black_frame();
  for (auto _ : state) {
    field_Move(field, frame->bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ParticlePass)->ArgName("particles")->Arg(250)->Arg(1000);

// Every timed pass starts from the same 1,500 fresh sparks; making them and
// freeing the ones left over stay outside the timing.
void BM_SparkPass(benchmark::State& state) {
  FramePtr frame = black_frame();
  pic = frame->bytes;
  for (auto _ : state) {
    state.PauseTiming();
    sparks_DeleteAll();
    srand(1);
    for (int b = 0; b < kBurstsFor1500; b++) sparks_Burst();
    state.ResumeTiming();
    sparks_Update();
    benchmark::ClobberMemory();
  }
  sparks_DeleteAll();
  pic = nullptr;
  state.SetItemsProcessed(state.iterations() * kBurstsFor1500 * 150);
}
BENCHMARK(BM_SparkPass);

// One update of the cross-fade, taken round a whole fade again and again, so
// one call in ten is the final exact copy.
void BM_FadeUpdate(benchmark::State& state) {
  uint8 palettes[PAL_COUNT * PAL_SIZE];
  generate_palettes(1.0f, palettes);
  const uint8* src = palettes;
  const uint8* dst = palettes + PAL_SIZE;
  uint8 curpal[PAL_SIZE];
  std::memcpy(curpal, src, PAL_SIZE);
  int fadecount = 0;
  for (auto _ : state) {
    if (fadecount == 0) fadecount = kFadeSteps;
    fade_palette(curpal, src, dst, fadecount);
    benchmark::DoNotOptimize(curpal);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FadeUpdate);

}  // namespace
