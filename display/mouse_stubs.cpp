// The layer's wider interface has a mouse and a window handle; this port
// has neither, so they answer nothing.
#include "zndrw_be.h"

BWindow* zn_GetWindow() { return nullptr; }
int32 GetMouseX() { return 0; }
int32 GetMouseY() { return 0; }
int32 GetMouseXDeriv() { return 0; }
int32 GetMouseYDeriv() { return 0; }
int32 GetMouseLeftDown() { return 0; }
int32 GetMouseRightDown() { return 0; }
int32 GetMouseLeftClicked() { return 0; }
int32 GetMouseRightClicked() { return 0; }
void ResetMouseXY() {}
void ShowMouse(int /*show*/) {}
