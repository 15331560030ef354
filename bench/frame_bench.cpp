// A whole frame as the run draws it, without the display: the burst draw,
// the figure's action, the sparks, the particles, the blur, and a copy of the
// frame standing in for the flip.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench_frame.h"
#include "blur.h"
#include "main3oldfast.h"
#include "particle_field.h"
#include "run_state.h"
#include "sparks.h"

namespace {

constexpr int32 kParticles = 250;  // the setting's default
constexpr int kWarmUpFrames = 500;  // enough for sparks to come and go as in a run

// A filled disc, for the figures that read the pictures.
std::vector<uint8> disc_mask() {
  std::vector<uint8> mask(kMaskBytes);
  for (int r = 0; r < 256; r++) {
    for (int c = 0; c < 256; c++) {
      if ((r - 128) * (r - 128) + (c - 128) * (c - 128) < 100 * 100) mask[r * 256 + c] = 1;
    }
  }
  return mask;
}

struct FrameScene {
  std::vector<float> x = std::vector<float>(kParticles);
  std::vector<float> y = std::vector<float>(kParticles);
  std::vector<float> vx = std::vector<float>(kParticles);
  std::vector<float> vy = std::vector<float>(kParticles);
  StaticField field{x.data(), y.data(), vx.data(), vy.data(), kParticles};
  std::vector<uint8> mask = disc_mask();
  MaskImage image{mask.data(), mask_CountSet(mask.data())};
  FramePtr back = black_frame();
  FramePtr display = black_frame();
  int figure;
  void (*blur)(uint8*);

  FrameScene(int figure_, void (*blur_)(uint8*)) : figure(figure_), blur(blur_) {
    sparks_DeleteAll();
    srand(1);
    field_Scatter(field);
    pic = back->bytes;
  }
  ~FrameScene() {
    sparks_DeleteAll();
    pic = nullptr;
  }
  FrameScene(const FrameScene&) = delete;
  FrameScene& operator=(const FrameScene&) = delete;

  void draw() {
    if (rand() % 350 == 0) sparks_Burst();
    if (figure != 0) field_Figure(field, figure, image, image, pic);
    sparks_Update();
    field_Move(field, pic);
    blur(pic);
    std::memcpy(display->bytes, pic, kFrameBytes);
  }
};

// Arguments: the figure held (0 for free flight), and 1 to blur with the
// plain sweep instead of the fast pass.
void BM_WholeFrame(benchmark::State& state) {
  FrameScene scene(static_cast<int>(state.range(0)), state.range(1) != 0 ? blur_pass_reference : blur_pass);
  for (int i = 0; i < kWarmUpFrames; i++) scene.draw();
  for (auto _ : state) {
    scene.draw();
    benchmark::DoNotOptimize(scene.display->bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WholeFrame)
    ->ArgNames({"figure", "reference_blur"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({6, 0})
    ->Args({0, 1});

}  // namespace
