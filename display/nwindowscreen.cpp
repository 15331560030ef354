// The full-screen window. Connection and disconnection run on the window's
// thread with its lock held, which is what keeps drw_Flip's copy from
// overlapping them.
#include "nwindowscreen.h"

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>

#include <cstdlib>
#include <cstring>

#include "zndrw_be.h"
#include "zndrw_internal.h"
#include "znkbd_be.h"

NWindowScreen::NWindowScreen(status_t* error)
    : BWindowScreen("Fullscreen", gfx_resmode, error, false),
      was_connected(0),
      save_area(-1),
      card_blit(nullptr),
      card_sync(nullptr) {
  if (*error != 0) return;

  void* start = nullptr;
  save_area = create_area("save", &start, B_ANY_ADDRESS, zndrw_FrameBytes(), B_NO_LOCK,
                          B_READ_AREA | B_WRITE_AREA);
  save_buffer = static_cast<uint8*>(start);
  was_connected = 0;
  if (save_area < 0) {
    *error = -1;
    zndrw_Fail("create_area failed!");
  }
  Show();
}

NWindowScreen::~NWindowScreen() {}

void NWindowScreen::ScreenConnected(bool connected) {
  const size_t bytes = zndrw_FrameBytes();
  if (!connected) {
    memcpy(save_buffer, frame_buffer.load(), bytes);
    zndrw_connected.store(0);
    return;
  }

  card_blit = CardHookAt(7);
  card_sync = CardHookAt(10);
  // Without the blit hook this is not a display the layer can work with.
  if (card_blit == nullptr) {
    if (be_app != nullptr) be_app->PostMessage(B_QUIT_REQUESTED);
    exit(0);
  }

  // The display memory may lie elsewhere after every switch.
  uint8* display = static_cast<uint8*>(CardInfo()->frame_buffer);
  frame_buffer.store(display);
  if (was_connected == 0) {
    memset(display, 0, bytes);
    was_connected = 1;
  } else {
    memcpy(display, save_buffer, bytes);
  }
  // Last, so the effect never sees the flag before the memory is in place.
  zndrw_connected.store(1);
}

void NWindowScreen::MessageReceived(BMessage* message) {
  int32 key = 0;
  int8 byte = 0;
  switch (message->what) {
    case B_KEY_DOWN:
    case B_KEY_UP:
      message->FindInt8("byte", &byte);
      // A key message without its key names no entry of the table.
      if (message->FindInt32("key", &key) != B_OK) return;
      znkbHook(static_cast<char>(key), static_cast<char>(byte), message->what == B_KEY_DOWN);
      return;
    case B_UNMAPPED_KEY_DOWN:
    case B_UNMAPPED_KEY_UP:
      if (message->FindInt32("key", &key) != B_OK) return;
      znkbHook(static_cast<char>(key), 0, message->what == B_UNMAPPED_KEY_DOWN);
      return;
    default:
      // Everything else is dropped here; the base class would act on it.
      return;
  }
}

void NWindowScreen::shutdown() {
  // Hide() returns only after ScreenConnected(false) has saved the display.
  Hide();
  delete_area(save_area);
}
