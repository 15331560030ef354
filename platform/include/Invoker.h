// Something that sends a message of its own to a target when invoked.
#ifndef QUORVANE_PLATFORM_INCLUDE_INVOKER_H
#define QUORVANE_PLATFORM_INCLUDE_INVOKER_H

#include <Message.h>
#include <SupportDefs.h>

#include <memory>

class BHandler;
class BLooper;

class _EXPORT BInvoker {
 public:
  BInvoker();
  // Takes the message over.
  BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = NULL);
  virtual ~BInvoker();
  BInvoker(const BInvoker&) = delete;
  BInvoker& operator=(const BInvoker&) = delete;

  // Takes the message over and deletes the one it had; NULL leaves none.
  virtual status_t SetMessage(BMessage* message);
  BMessage* Message() const;
  uint32 Command() const;

  // The messages go to the looper, or to the handler when it is a looper
  // itself. B_BAD_VALUE for a handler that is neither.
  virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = NULL);
  BLooper* Looper() const;

  // Posts a copy of `message`, or of the invoker's own message when it is
  // NULL, to the target. B_BAD_VALUE when there is no message to send,
  // B_ERROR when there is no target or it takes no more messages.
  virtual status_t Invoke(BMessage* message = NULL);

 private:
  std::unique_ptr<BMessage> fMessage;
  BLooper* fTarget;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_INVOKER_H
