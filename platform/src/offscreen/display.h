// The in-memory display: no window system, everything recorded, and
// controls to take the display away, give it back and type keys.
#ifndef QUORVANE_PLATFORM_SRC_OFFSCREEN_DISPLAY_H
#define QUORVANE_PLATFORM_SRC_OFFSCREEN_DISPLAY_H

#include <standin/Offscreen.h>

#include <array>
#include <map>
#include <mutex>
#include <vector>

#include "backend/backend.h"
#include "backend/key_plan.h"
#include "backend/screen_stack.h"
#include "offscreen/frame_capture.h"

namespace standin::offscreen {

// Screens go through fStack, which has a lock of its own; view windows bypass it and are kept as
// their latest pictures in fPictures, under fMutex.
class OffscreenDisplay final : public Backend {
 public:
  OffscreenDisplay();

  void ShowScreen(ScreenClient* client) override { fStack.Show(client); }
  void HideScreen(ScreenClient* client) override {
    // Must come before Hide: the capture copies the memory only while client still holds the
    // display, so the other way round a recording would lose the last flipped frame.
    Capture().AtHide(fStack, client);
    fStack.Hide(client);
  }
  void ForgetScreen(ScreenClient* client) override { fStack.Forget(client); }
  // Nothing to do: a recording reads the holder's colours anew at each retrace wait.
  void ColorsChanged(ScreenClient* /*client*/) override {}
  void WindowShown(const BWindow* /*window*/) override {}
  void WindowHidden(const BWindow* /*window*/) override {}
  void ShowViewWindow(ViewWindowClient* client) override;
  void PresentViewWindow(ViewWindowClient* client, const Canvas& picture) override;
  void HideViewWindow(ViewWindowClient* client) override;
  const TextFace& Face() override { return BoxFace(); }
  graphics_card_hook CardHook(int32 index) override;
  status_t WaitForRetrace(bigtime_t timeout) override;
  void Beep() override;
  int32 RunAlert(const AlertRequest& request) override;
  void PressKeyAtRetrace(int64 retraces, int32 key, int8 byte) override;

  ScreenStack& Stack() { return fStack; }
  // Copies the latest picture out; false, with *picture untouched, for a client that is not shown
  // or has presented no pixels yet.
  bool PictureOf(const ViewWindowClient* client, WindowPicture* picture) const;

  void ResetRecords();
  int32 BeepCount() const;
  std::vector<AlertRecord> Alerts() const;
  int64 RetraceCount() const;
  void SetCardHookPresent(int32 index, bool present);

 private:
  ScreenStack fStack;
  RetraceKeyPlan fPlan;

  mutable std::mutex fMutex;
  int32 fBeeps = 0;
  int64 fRetraces = 0;
  std::vector<AlertRecord> fAlerts;
  // Filled together with fAlerts, so entry i belongs to alert i; clear both or neither.
  std::vector<std::vector<char>> fAlertShortcuts;
  // The client's address is only a key here; an entry lasts from ShowViewWindow to HideViewWindow.
  std::map<const ViewWindowClient*, WindowPicture> fPictures;
  static constexpr int32 kHookSlots = 64;
  // The constructor turns on 7 and 10; CardHook answers null for the rest, and for an index
  // outside 0 to 63.
  std::array<bool, kHookSlots> fHooks{};
};

OffscreenDisplay& Display();

}  // namespace standin::offscreen

#endif  // QUORVANE_PLATFORM_SRC_OFFSCREEN_DISPLAY_H
