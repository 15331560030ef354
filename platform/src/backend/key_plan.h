// A key press planned for a later retrace wait: how a host ends a run after
// exactly N frames, on whichever display the run is shown. One plan at a
// time; a new one replaces the old.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_KEY_PLAN_H
#define QUORVANE_PLATFORM_SRC_BACKEND_KEY_PLAN_H

#include <SupportDefs.h>

#include <mutex>

#include "backend/backend.h"
#include "backend/screen_stack.h"

namespace standin {

class RetraceKeyPlan {
 public:
  // The key goes to the window that holds the display on this stack.
  explicit RetraceKeyPlan(ScreenStack& stack) : fStack(stack) {}

  // Plans one B_KEY_DOWN with "key" and "byte": it is handled by the window
  // screen once `retraces` more Retrace() calls have been made, before the
  // last of them returns. With 0 it is handled before the first connection
  // of the next window screen shown, or at once by the one shown now.
  void Plan(int64 retraces, int32 key, int8 byte);
  // One retrace wait has been made.
  void Retrace();
  // For the stack's before-connect hook: a plan that is due goes ahead of
  // the connection.
  void BeforeConnection(ScreenClient* client);
  void Reset();

 private:
  struct Pending {
    bool active = false;
    int64 retraces = 0;  // waits still to come; 0: at the next connection
    int32 key = 0;
    int8 byte = 0;
  };
  // Takes a plan that is due, if any (lock held).
  bool TakeDue(Pending* due);
  // Types the key on the window that holds the display, or keeps it for the
  // next connection when none does.
  void PressNow(const Pending& due);

  ScreenStack& fStack;
  // Taken inside the stack's lock (a connection asks BeforeConnection under
  // it), so the stack's lock is never taken while this one is held.
  std::mutex fMutex;
  Pending fPending;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_KEY_PLAN_H
