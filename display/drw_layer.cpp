// The drw_ operations: set up a mode and its window, copy frames out, upload
// colours, give the display back.
#include <AppDefs.h>
#include <Application.h>
#include <GraphicsDefs.h>
#include <OS.h>
#include <Screen.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "nwindowscreen.h"
#include "zndrw_be.h"
#include "zndrw_internal.h"

namespace {

// The block drw_destscreen was given, kept apart from it: drw_destscreen keeps
// its old value after drw_ShutDown, and a second shut-down must not free the
// block twice.
uint8* owned_back_buffer = nullptr;

void WaitForDisplay(bigtime_t step) {
  while (zndrw_connected.load() == 0) snooze(step);
}

}  // namespace

void drw_Init(int32 width, int32 height, int32 bpp, int32 /*unused1*/, int32 /*unused2*/) {
  zndrw_width = width;
  zndrw_height = height;
  zndrw_bpp = bpp;
  // Widened so that nonsense arguments, which the mode table turns away
  // next, cannot overflow on the way.
  zndrw_stride = static_cast<int32>(static_cast<int64>(width) * (bpp / 8));

  uint32 space = 0;
  if (!zndrw_ModeFor(width, bpp, &space)) {
    zndrw_Fail("Can't set resolution! Try another, please.");
  }
  gfx_resmode = space;

  const size_t bytes = zndrw_FrameBytes();
  owned_back_buffer = static_cast<uint8*>(malloc(bytes));
  if (owned_back_buffer == nullptr) {
    zndrw_Fail("Not enough memory for the back buffer!");
  }
  memset(owned_back_buffer, 0, bytes);
  drw_destscreen = owned_back_buffer;

  zndrw_connected.store(0);

  status_t status = -1;
  ws = new (std::nothrow) NWindowScreen(&status);
  if (ws == nullptr || status < 0) {
    // The application's quit ends the process, and with it the wait below.
    // Without an application there is nobody to ask.
    if (be_app == nullptr) exit(0);
    be_app->PostMessage(B_QUIT_REQUESTED);
  }

  WaitForDisplay(50000);
}

void drw_Flip(int32 /*unused*/) {
  WaitForDisplay(500000);
  BScreen().WaitForRetrace();
  // The flag can fall between the wait and the copy; the window lock, which
  // the disconnection also holds, closes that gap.
  for (;;) {
    if (!ws->Lock()) {
      snooze(500000);
      continue;
    }
    if (zndrw_connected.load() != 0) {
      memcpy(frame_buffer.load(), drw_destscreen, zndrw_FrameBytes());
      ws->Unlock();
      return;
    }
    ws->Unlock();
    WaitForDisplay(500000);
  }
}

void drw_SetPal(const uint8* pal) {
  rgb_color list[256];
  for (int i = 0; i < 256; ++i) {
    list[i].red = pal[3 * i];
    list[i].green = pal[3 * i + 1];
    list[i].blue = pal[3 * i + 2];
    list[i].alpha = 255;
  }
  ws->SetColorList(list, 0, 255);
}

void drw_ShutDown() {
  if (ws != nullptr) ws->shutdown();
  free(owned_back_buffer);
  owned_back_buffer = nullptr;
  zndrw_connected.store(0);
}

int32 drw_GetWidth() { return zndrw_width; }
int32 drw_GetHeight() { return zndrw_height; }
int32 drw_GetBPP() { return zndrw_bpp; }
int32 drw_GetStride() { return zndrw_stride; }

void drw_ChangeRes() {}
