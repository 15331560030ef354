// The drawing layer: a full-screen palette display behind a few plain
// functions, with an off-screen back buffer that is copied out once a frame.
#ifndef QUORVANE_DISPLAY_ZNDRW_BE_H
#define QUORVANE_DISPLAY_ZNDRW_BE_H

#include <SupportDefs.h>

#include <atomic>

class BWindow;
class NWindowScreen;

extern int32 zndrw_width;
extern int32 zndrw_height;
extern int32 zndrw_bpp;
extern int32 zndrw_stride;
extern uint32 gfx_resmode;
extern uint8* drw_destscreen;
// Written by the window's thread at every connection, read by the effect.
extern std::atomic<uint8*> frame_buffer;
extern uint8* save_buffer;
// 1 while the window holds the display and frame_buffer is valid.
extern std::atomic<int32> zndrw_connected;
extern NWindowScreen* ws;

void drw_Init(int32 width, int32 height, int32 bpp, int32 unused1, int32 unused2);
void drw_Flip(int32 unused);
void drw_SetPal(const uint8* pal);
void drw_ShutDown();
int32 drw_GetWidth();
int32 drw_GetHeight();
int32 drw_GetBPP();
int32 drw_GetStride();
void drw_ChangeRes();

// Mouse and window stubs kept for callers of the layer's wider interface.
BWindow* zn_GetWindow();
int32 GetMouseX();
int32 GetMouseY();
int32 GetMouseXDeriv();
int32 GetMouseYDeriv();
int32 GetMouseLeftDown();
int32 GetMouseRightDown();
int32 GetMouseLeftClicked();
int32 GetMouseRightClicked();
void ResetMouseXY();
void ShowMouse(int show);

#endif  // QUORVANE_DISPLAY_ZNDRW_BE_H
