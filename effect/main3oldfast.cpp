#include "main3oldfast.h"

#include <Beep.h>
#include <OS.h>

#include <cstdio>
#include <cstdlib>

#include "frame_rate.h"
#include "palette_timer.h"
#include "run_state.h"
#include "scene_scheduler.h"
#include "znkbd_be.h"
#include "zndrw_be.h"

std::atomic<float> palpower{1.0f};
std::atomic<int32> num_p{250};

Linklist particles;

uint8* pic = nullptr;
int exit_blur_now = 0;

namespace {

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 480;
constexpr int32 kScreenBpp = 8;

void fill_gray_ramp(uint8* pal) {
  for (int i = 0; i < 256; i++) {
    pal[3 * i] = static_cast<uint8>(i);
    pal[3 * i + 1] = static_cast<uint8>(i);
    pal[3 * i + 2] = static_cast<uint8>(i);
  }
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

  znkbd_Init();
  drw_Init(kScreenWidth, kScreenHeight, kScreenBpp, 0, 0);
  pic = drw_destscreen;
  drw_SetPal(run.curpal);

  run.fadecount = 0;
  run.paltime = system_time();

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
  scene_scheduler(run, system_time);
  pic = drw_destscreen;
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
