/*
 * Owns one message and borrows a target looper; Invoke posts the message to that looper.
 */
#include <Handler.h>
#include <Invoker.h>
#include <Looper.h>

BInvoker::BInvoker() : fTarget(NULL) {}

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
    : fMessage(message), fTarget(NULL) {
  SetTarget(handler, looper);
}

BInvoker::~BInvoker() = default;

status_t BInvoker::SetMessage(BMessage* message) {
  fMessage.reset(message);
  return B_OK;
}

BMessage* BInvoker::Message() const { return fMessage.get(); }

uint32 BInvoker::Command() const { return fMessage ? fMessage->what : 0; }

// A handler given alone must itself be a looper; otherwise the earlier target stays in place. Two
// NULLs clear the target.
status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper) {
  if (looper == NULL && handler != NULL) {
    looper = dynamic_cast<const BLooper*>(handler);
    if (looper == NULL) return B_BAD_VALUE;
  }
  // Posting changes the looper's queue, never what the caller handed in.
  fTarget = const_cast<BLooper*>(looper);
  return B_OK;
}

BLooper* BInvoker::Looper() const { return fTarget; }

status_t BInvoker::Invoke(BMessage* message) {
  // An argument stands in for the stored message in this call only. PostMessage queues a copy, so
  // ownership stays put.
  if (message == NULL) message = Message();
  if (message == NULL) return B_BAD_VALUE;
  if (fTarget == NULL) return B_ERROR;
  return fTarget->PostMessage(message);
}
