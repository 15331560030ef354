// Who holds the display, and the display memory itself: the part of a
// backend that is the same whatever shows the display. The full-screen
// windows shown and not hidden form a stack; the top one holds the display.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_SCREEN_STACK_H
#define QUORVANE_PLATFORM_SRC_BACKEND_SCREEN_STACK_H

#include <SupportDefs.h>

#include <functional>
#include <mutex>
#include <vector>

#include "backend/backend.h"

namespace standin {

// What the display shows at one moment, for a backend that puts it on a
// real screen. The memory is the display's own, there to be read only while
// the function it is handed to runs.
struct ShownFrame {
  DisplayMode mode{};
  const uint8* memory = nullptr;
  size_t bytes = 0;
  ColorTable colors{};
};

class ScreenStack {
 public:
  using Hook = std::function<void(ScreenClient*)>;

  // What another user of the display leaves in its memory.
  static constexpr uint8 kForeignByte = 0xA5;

  // beforeConnect runs just before a newly shown window is told it has the
  // display, so that what it delivers is handled before the connection.
  explicit ScreenStack(Hook beforeConnect = Hook());

  // The new top window gets the display; the one it covers loses it first.
  void Show(ScreenClient* client);
  // The window gives the display back (if it held it); the one below, if
  // any, gets it.
  void Hide(ScreenClient* client);
  // As Hide, but the window is being destroyed and hears nothing.
  void Forget(ScreenClient* client);

  // The display goes elsewhere, as on a workspace switch: returns once the
  // holder's disconnection has finished; with scribble, the memory is then
  // drawn over as another workspace would. False if no window held it.
  bool TakeAway(bool scribble);
  // The display comes back: returns once the connection has finished. With
  // moveMemory the memory starts at a new address. False if nothing was away.
  bool GiveBack(bool moveMemory);

  // Runs fn on the top window, connected or not, while it cannot go away.
  // False when no window is shown.
  bool WithHolder(const std::function<void(ScreenClient*)>& fn);
  // As WithHolder, but fn runs in either case, given null when no window is
  // shown: no window can be shown while fn decides what to do without one.
  void WithHolderOrNone(const std::function<void(ScreenClient*)>& fn);

  bool HasDisplay() const;
  // A copy of the display memory, taken under the holder's lock; empty while
  // no window is shown.
  std::vector<uint8> CopyMemory() const;
  ColorTable Colors() const;
  int32 ColorListCalls() const;
  // Runs show on what the holder shows now, its memory read where it lies
  // under the holder's lock: a flip waits until show is done, so show should
  // do no more than take the picture. False, show not run, while no window
  // holds the display.
  bool WithShown(const std::function<void(const ShownFrame&)>& show) const;

 private:
  ScreenClient* Top() const;
  void Remove(ScreenClient* client, bool tell);
  // Sizes the memory for the top window and tells it it has the display.
  void ConnectTop();

  // Taken before any window's lock, never after one: callers let go of the
  // window lock they hold before they come in. Recursive, since a window's
  // own thread may come back in (Hide from its handler) while its
  // disconnection runs.
  mutable std::recursive_mutex fMutex;
  std::vector<ScreenClient*> fShown;
  bool fConnected = false;
  std::vector<uint8> fMemory;
  Hook fBeforeConnect;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_SCREEN_STACK_H
