/*
 * Counts one planned key press down and types it on the top window. A due plan is taken out under
 * fMutex and delivered after that lock is let go, because PressNow goes through the stack's lock,
 * which comes first in the order.
 */
#include "backend/key_plan.h"

#include <AppDefs.h>

#include "backend/key_message.h"

namespace standin {

bool RetraceKeyPlan::TakeDue(Pending* due) {
  if (!fPending.active || fPending.retraces != 0) return false;
  *due = fPending;
  fPending.active = false;
  return true;
}

void RetraceKeyPlan::Plan(int64 retraces, int32 key, int8 byte) {
  Pending due;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fPending = Pending{true, retraces < 0 ? 0 : retraces, key, byte};
    if (!TakeDue(&due)) return;
  }
  PressNow(due);
}

void RetraceKeyPlan::Retrace() {
  Pending due;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    // A plan at 0 waits for a connection and must not be counted below it. Planned with 2, the
    // first call leaves 1 and the second types the key.
    if (!fPending.active || fPending.retraces == 0) return;
    if (--fPending.retraces != 0) return;
    TakeDue(&due);
  }
  PressNow(due);
}

void RetraceKeyPlan::PressNow(const Pending& due) {
  const BMessage key = KeyMessage(B_KEY_DOWN, due.key, due.byte);
  const bool typed =
      fStack.WithHolder([&](ScreenClient* holder) { holder->Deliver(key, true); });
  if (typed) return;
  std::lock_guard<std::mutex> guard(fMutex);
  // The lock was free during the delivery attempt, so a newer plan may have come in, and it wins.
  if (!fPending.active) {
    fPending = due;
    fPending.active = true;
    fPending.retraces = 0;
  }
}

void RetraceKeyPlan::BeforeConnection(ScreenClient* client) {
  Pending due;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    if (!TakeDue(&due)) return;
  }
  // Queued ahead of the connection notice, so handled before it.
  client->Deliver(KeyMessage(B_KEY_DOWN, due.key, due.byte), false);
}

void RetraceKeyPlan::Reset() {
  std::lock_guard<std::mutex> guard(fMutex);
  fPending = Pending();
}

}  // namespace standin
