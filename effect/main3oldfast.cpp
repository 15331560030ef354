#include "main3oldfast.h"

#include <Beep.h>
#include <OS.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blur.h"
#include "frame_geometry.h"
#include "frame_rate.h"
#include "mask_paths.h"
#include "palette_timer.h"
#include "palettes.h"
#include "particle_field.h"
#include "pcx_loader.h"
#include "run_state.h"
#include "scene_scheduler.h"
#include "sparks.h"
#include "znkbd_be.h"
#include "zndrw_be.h"

std::atomic<float> palpower{1.0f};
std::atomic<int32> num_p{250};

Linklist particles;

namespace {
// Defined after particles, so destroyed first: sparks still alive when the
// add-on is unloaded are freed while the list still holds them.
struct SparkReaper {
  ~SparkReaper() { sparks_DeleteAll(); }
} spark_reaper;
}  // namespace

uint8* pic = nullptr;
int exit_blur_now = 0;

namespace {

constexpr int32 kScreenBpp = 8;

void fill_gray_ramp(uint8* pal) {
  for (int i = 0; i < kPaletteEntries; i++) {
    pal[3 * i] = static_cast<uint8>(i);
    pal[3 * i + 1] = static_cast<uint8>(i);
    pal[3 * i + 2] = static_cast<uint8>(i);
  }
}

// Each image that loads also puts its own palette on the display, until the
// generated one replaces it.
void load_mask(const char* file, uint8* mask) {
  loadpcx(mask_path(file).c_str(), mask, kMaskBytes);
}

StaticField field_of(RunState& run) {
  return StaticField{run.stat_x.data(), run.stat_y.data(), run.stat_vx.data(), run.stat_vy.data(),
                     run.n};
}

void start_run(RunState& run) {
  srand(static_cast<unsigned>(system_time()));  // keeps the low 32 bits
  run.frames = 0;
  fill_gray_ramp(run.curpal);

  // num_p is read once: a slider moved during the run must not change the
  // bounds of the loops over these arrays.
  run.n = num_p.load();
  const size_t count = run.n > 0 ? static_cast<size_t>(run.n) : 0;
  run.stat_x.assign(count, 0.0f);
  run.stat_y.assign(count, 0.0f);
  run.stat_vx.assign(count, 0.0f);
  run.stat_vy.assign(count, 0.0f);
  field_Scatter(field_of(run));

  znkbd_Init();
  drw_Init(kFrameWidth, kFrameHeight, kScreenBpp, 0, 0);
  pic = drw_destscreen;
  drw_SetPal(run.curpal);

  load_mask(MASK1_FILE, run.mask1.data());
  load_mask(MASK2_FILE, run.mask2.data());
  run.mask1_set = mask_CountSet(run.mask1.data());
  run.mask2_set = mask_CountSet(run.mask2.data());

  run.fadecount = 0;
  run.paltime = system_time();
  generate_palettes(palpower.load(), &run.palettes[0][0]);

  const int start = rand() % 4;
  run.srcpal = run.dstpal = start;
  memcpy(run.curpal, run.palettes[start], kPaletteBytes);
  drw_SetPal(run.curpal);

  exit_blur_now = 0;
  run.formation = 0;
  run.formlen = 0;
  run.formtime = system_time();
  run.starttime = system_time();
}

void run_frame(RunState& run) {
  // Escape only ends the run after this frame has been shown.
  if (znkbd_On(ZNKEY_ESC)) exit_blur_now = 1;
  palette_timer(run, system_time);
  // The fade is counted in frames: one update every tenth frame.
  if (run.fadecount != 0 && run.frames % 10 == 0) {
    fade_palette(run.curpal, run.palettes[run.srcpal], run.palettes[run.dstpal], run.fadecount);
    drw_SetPal(run.curpal);
  }
  if (rand() % 350 == 0) sparks_Burst();
  scene_scheduler(run, system_time);
  pic = drw_destscreen;

  const StaticField field = field_of(run);
  if (run.formation != 0) {
    field_Figure(field, run.formation, MaskImage{run.mask1.data(), run.mask1_set},
                 MaskImage{run.mask2.data(), run.mask2_set}, pic);
  }
  sparks_Update();
  field_Move(field, pic);
  blur_pass(pic);
  drw_Flip(0);
  run.frames = run.frames + 1;
}

void end_run(const RunState& run) {
  beep();
  const bigtime_t end = system_time();
  printf("By the Quorvane project 2 Okt 2000\n");
  printf("FPS: %d\n", frame_rate(run.frames, run.starttime, end));
  // The report is the run's only output; do not leave it in a buffer that a
  // host killed by a signal would never write out.
  fflush(stdout);
  drw_ShutDown();
  znkbd_Shutdown();
}

}  // namespace

void DoBlur() {
  RunState run;
  start_run(run);
  while (exit_blur_now == 0) run_frame(run);
  end_run(run);
}
