// The in-memory display: no window system, everything recorded, and
// controls to take the display away, give it back and type keys.
#ifndef STANDIN_OFFSCREEN_BACKEND_H
#define STANDIN_OFFSCREEN_BACKEND_H

#include <standin/Offscreen.h>

#include <array>
#include <mutex>
#include <vector>

#include "../backend.h"
#include "../screen_stack.h"

namespace standin::offscreen {

class OffscreenDisplay final : public Backend {
 public:
  OffscreenDisplay();

  void ShowScreen(ScreenClient* client) override { fStack.Show(client); }
  void HideScreen(ScreenClient* client) override { fStack.Hide(client); }
  void ForgetScreen(ScreenClient* client) override { fStack.Forget(client); }
  void ColorsChanged(ScreenClient* /*client*/) override {}
  graphics_card_hook CardHook(int32 index) override;
  status_t WaitForRetrace(bigtime_t timeout) override;
  void Beep() override;
  int32 RunAlert(const AlertRequest& request) override;

  ScreenStack& Stack() { return fStack; }

  void ResetRecords();
  int32 BeepCount() const;
  std::vector<AlertRecord> Alerts() const;
  int64 RetraceCount() const;
  void PressKeyAtRetrace(int64 retraces, int32 key, int8 byte);
  void SetCardHookPresent(int32 index, bool present);

 private:
  struct KeyPlan {
    bool active = false;
    int64 retraces = 0;  // waits still to come; 0: at the next connection
    int32 key = 0;
    int8 byte = 0;
  };
  // Takes a plan that is due, if any (lock held).
  bool TakeDuePlan(KeyPlan* due);
  // Types the key on the window that holds the display, or keeps it for the
  // next connection when none does.
  void PressNow(const KeyPlan& plan);
  void PressBeforeConnection(ScreenClient* client);

  ScreenStack fStack;

  mutable std::mutex fMutex;
  int32 fBeeps = 0;
  int64 fRetraces = 0;
  std::vector<AlertRecord> fAlerts;
  std::vector<std::vector<char>> fAlertShortcuts;
  KeyPlan fPlan;
  static constexpr int32 kHookSlots = 64;
  std::array<bool, kHookSlots> fHooks{};
};

OffscreenDisplay& Display();

// The key message the platform sends for a key: "key", and "byte" for the
// mapped kinds.
BMessage KeyMessage(uint32 what, int32 key, int8 byte);

}  // namespace standin::offscreen

#endif
