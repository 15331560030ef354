// The working part of a BWindowScreen: the window as its backend sees it,
// and the connection notices that run on the window's thread.
#ifndef QUORVANE_PLATFORM_SRC_GAME_WINDOW_SCREEN_CORE_H
#define QUORVANE_PLATFORM_SRC_GAME_WINDOW_SCREEN_CORE_H

#include <GraphicsCard.h>
#include <WindowScreen.h>

#include <atomic>
#include <functional>
#include <mutex>

#include "backend/backend.h"
#include "app/looper_core.h"

namespace standin {

class WindowScreenCore final : public ScreenClient {
 public:
  WindowScreenCore(BWindowScreen* owner, LooperCore& looper, Backend& backend,
                   const DisplayMode& mode, bool valid);

  const DisplayMode& Mode() const override { return fMode; }
  void NotifyConnected(void* memory, bool wait) override;
  void NotifyDisconnected() override;
  void Deliver(const BMessage& message, bool wait) override;
  void DeliverThen(const BMessage& message, std::function<void()> handled) override;
  void LockScreen() override { fLooper.Lock().Lock(); }
  void UnlockScreen() override { fLooper.Lock().Unlock(); }
  ColorTable Colors() const override;
  int32 ColorListCalls() const override;

  bool Valid() const { return fValid; }
  Backend& TheBackend() const { return fBackend; }
  LooperCore& Looper() const { return fLooper; }
  // Whether the window is on the backend's stack; answers the old value.
  bool MarkShown(bool shown) { return fShown.exchange(shown); }

  void SetColors(const rgb_color* list, int32 first, int32 last);
  graphics_card_info* Info() { return &fInfo; }

 private:
  struct Notice {
    uint64 sequence;
    bool active;
    void* memory;
  };
  void Send(Notice notice, bool wait);
  // On the window's thread with the lock held.
  void Handle(const Notice& notice);

  BWindowScreen* const fOwner;
  LooperCore& fLooper;
  Backend& fBackend;
  const DisplayMode fMode;
  const bool fValid;
  std::atomic<bool> fShown{false};

  graphics_card_info fInfo{};

  // Notices are numbered as they are sent (the backend sends them one at a
  // time). One handled directly on the window's own thread overtakes those
  // still queued, which must then not run after it.
  std::atomic<uint64> fNextSequence{0};
  uint64 fLastHandled = 0;    // window lock held
  bool fConnected = false;    // window lock held: what the window was told

  mutable std::mutex fColorMutex;
  ColorTable fColors{};
  int32 fColorCalls = 0;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_GAME_WINDOW_SCREEN_CORE_H
