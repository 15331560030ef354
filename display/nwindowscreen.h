// The drawing layer's full-screen window: holds the display, tells the layer
// where its memory is, keeps the picture across a workspace switch, and feeds
// the key table.
#ifndef QUORVANE_DISPLAY_NWINDOWSCREEN_H
#define QUORVANE_DISPLAY_NWINDOWSCREEN_H

#include <GraphicsCard.h>
#include <OS.h>
#include <SupportDefs.h>
#include <WindowScreen.h>

class BMessage;

class NWindowScreen : public BWindowScreen {
 public:
  // Opens the window for gfx_resmode; *error is 0 on success, negative when
  // the window could not be set up.
  explicit NWindowScreen(status_t* error);
  ~NWindowScreen() override;

  void MessageReceived(BMessage* message) override;
  void ScreenConnected(bool connected) override;

  // Gives the display back and drops the save area. The window stays alive,
  // hidden.
  void shutdown();

 private:
  int32 was_connected;
  area_id save_area;
  graphics_card_hook card_blit;
  graphics_card_hook card_sync;
};

#endif  // QUORVANE_DISPLAY_NWINDOWSCREEN_H
