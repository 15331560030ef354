// The stand-in's controls of the offscreen backend, for the host and the tests:
// look at the in-memory display, take it away and give it back, and type keys.
// Not a header of the platform; the system never includes it.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_OFFSCREEN_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_OFFSCREEN_H

#include <GraphicsDefs.h>
#include <Message.h>
#include <SupportDefs.h>

#include <array>
#include <string>
#include <vector>

class BWindow;

namespace standin::offscreen {

// Forgets the recorded beeps, alerts and retraces and any planned key press.
void ResetRecords();

// beep() calls so far.
int32 BeepCount();

struct AlertRecord {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
};
// Every alert that ran with Go(), oldest first.
std::vector<AlertRecord> Alerts();

// BScreen::WaitForRetrace calls so far. The offscreen display returns at once.
int64 RetraceCount();

// True while a full-screen window holds the offscreen display.
bool HasDisplay();

// Copies of the display memory (the mode's bytes) and of the 256-entry colour
// table as they stand now. Empty / all zero while no window screen is open.
std::vector<uint8> DisplayMemory();
std::array<rgb_color, 256> ColorTable();
// SetColorList calls on the current window screen so far.
int32 ColorListCalls();

// Takes the display away from the shown window screen, as a workspace switch
// does: returns once its ScreenConnected(false) has finished; the display
// memory is then scribbled over, as another workspace would draw into it.
void TakeDisplayAway();
// Gives it back: returns once ScreenConnected(true) has finished. With
// moveMemory the display memory starts at a new address this time.
void GiveDisplayBack(bool moveMemory = false);

// Delivers a key message to the shown window screen on its own thread and
// returns once the window has handled it. what is B_KEY_DOWN, B_KEY_UP,
// B_UNMAPPED_KEY_DOWN or B_UNMAPPED_KEY_UP; the mapped ones carry "byte".
void SendKey(uint32 what, int32 key, int8 byte = 0);

// A key-down planned for a later retrace is standin::PressKeyAtRetrace
// (standin/Backend.h), the same call on either backend.

// Whether the display driver answers CardHookAt(index); all present by default.
void SetCardHookPresent(int32 index, bool present);

// What a window that draws its views (standin::DrawViews) shows now, 0xRRGGBB
// pixels row after row. Text is drawn as a box for each character, 6 pixels
// apart, 9 above the baseline and 3 below it.
struct WindowPicture {
  int32 width = 0;
  int32 height = 0;
  std::vector<uint32> pixels;
  uint32 At(int32 x, int32 y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// False while the window is not shown on the offscreen display.
bool PictureOf(const BWindow* window, WindowPicture* picture);

// Hands a shown window that draws its views a message, as the desktop would:
// B_MOUSE_DOWN, B_MOUSE_MOVED and B_MOUSE_UP with floats "x" and "y" in the
// window's coordinates; B_KEY_DOWN with int8 "byte" and int32 "key" (and
// int32 "modifiers" for Shift). Returns once the window has handled it and
// drawn what changed. Not for B_QUIT_REQUESTED: post that instead.
void SendToWindow(BWindow* window, const BMessage& message);

}  // namespace standin::offscreen

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_OFFSCREEN_H
