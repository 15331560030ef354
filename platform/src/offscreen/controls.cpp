// The standin::offscreen controls, over the one offscreen display.
#include <standin/Offscreen.h>

#include "backend/backend.h"
#include "backend/key_message.h"
#include "offscreen/display.h"

namespace standin::offscreen {

// Also drops the planned key presses, so one test's leftovers do not reach the next.
void ResetRecords() { Display().ResetRecords(); }

int32 BeepCount() { return Display().BeepCount(); }

std::vector<AlertRecord> Alerts() { return Display().Alerts(); }

int64 RetraceCount() { return Display().RetraceCount(); }

bool HasDisplay() { return Display().Stack().HasDisplay(); }

std::vector<uint8> DisplayMemory() { return Display().Stack().CopyMemory(); }

std::array<rgb_color, 256> ColorTable() { return Display().Stack().Colors(); }

int32 ColorListCalls() { return Display().Stack().ColorListCalls(); }

void TakeDisplayAway() { Display().Stack().TakeAway(true); }

void GiveDisplayBack(bool moveMemory) { Display().Stack().GiveBack(moveMemory); }

// The key goes to the client that holds the screen, not to a window's views; SendToWindow serves
// those.
void SendKey(uint32 what, int32 key, int8 byte) {
  const BMessage message = KeyMessage(what, key, byte);
  Display().Stack().WithHolder([&](ScreenClient* holder) { holder->Deliver(message, true); });
}

void SetCardHookPresent(int32 index, bool present) { Display().SetCardHookPresent(index, present); }

bool PictureOf(const BWindow* window, WindowPicture* picture) {
  const ViewWindowClient* views = ViewWindowOf(window);
  return views != nullptr && Display().PictureOf(views, picture);
}

void SendToWindow(BWindow* window, const BMessage& message) {
  if (ViewWindowClient* views = ViewWindowOf(window)) views->HandleNow(message);
}

}  // namespace standin::offscreen
