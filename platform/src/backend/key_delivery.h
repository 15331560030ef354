// The keys a person types, on their way to the window that holds the
// display. The system reads its key table once a frame, so a press and its
// release that both land between two reads would never be seen (a quick
// tap, or a remote desktop that sends both at once): a release is held back
// until the system has been through a whole frame with the key down, and
// what comes after it for the same key waits behind it; other keys go on.
// The window hears every message, unchanged, each key's in the order typed.
// The desktop window is up, black, and takes keys before any window has the
// display (the host's window hands over to the saver's full-screen one):
// the last few typed then are kept, in order, and the first window to get
// the display hears them ahead of its connection, as a key planned for the
// next connection is.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_KEY_DELIVERY_H
#define QUORVANE_PLATFORM_SRC_BACKEND_KEY_DELIVERY_H

#include <Message.h>
#include <SupportDefs.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "backend/screen_stack.h"

namespace standin {

class KeyDelivery {
 public:
  // The keys go to the window that holds the display on this stack.
  explicit KeyDelivery(ScreenStack& stack) : fStack(stack) {}

  // A key message (B_KEY_DOWN, B_KEY_UP, B_UNMAPPED_KEY_DOWN or
  // B_UNMAPPED_KEY_UP, with its "key"): handed to the window now, or once
  // it is due and what is held before it for its key has gone. Kept for
  // the first window to be shown while none has been yet; dropped while no
  // window is shown after that.
  void Send(const BMessage& message);
  // A retrace wait has ended: the system has been through one more frame.
  // Hands on what that made due.
  void FrameWaited();
  // For the stack's before-connect hook (its lock held): the client is to
  // have the display, and what was held for the one before is dropped. The
  // first client hears what was typed before it.
  void HandOver(ScreenClient* client);

 private:
  using FrameCount = std::atomic<int64>;

  // With the lock held, under the stack's.
  void HandOnDue(ScreenClient* holder);
  bool Due(const BMessage& message) const;
  void HandOn(ScreenClient* holder, const BMessage& message);
  void KeepForTheFirst(const BMessage& message);

  ScreenStack& fStack;
  // Shared with the notes of handled presses, which may run on a window's
  // thread after this is gone.
  const std::shared_ptr<FrameCount> fFrames = std::make_shared<FrameCount>(0);
  // Whether anything is held: a frame with nothing held takes no lock.
  std::atomic<bool> fHolding{false};

  // Taken inside the stack's lock (the hand-over comes under it), so the
  // stack's lock is never taken while this one is held.
  std::mutex fMutex;
  std::deque<BMessage> fHeld;
  // The keys down, by raw key code: the frame count at which the window
  // handled the press, or kNotYetHandled.
  std::map<int32, std::shared_ptr<FrameCount>> fDown;
  // Typed while no window had been shown yet, oldest first.
  std::deque<BMessage> fEarly;
  bool fHandedOver = false;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_KEY_DELIVERY_H
