// A message loop with a queue, a lock, and a thread that runs it.
#ifndef QUORVANE_PLATFORM_INCLUDE_LOOPER_H
#define QUORVANE_PLATFORM_INCLUDE_LOOPER_H

#include <Handler.h>
#include <Message.h>
#include <OS.h>

#include <memory>

namespace standin {
class LooperCore;
}

class _EXPORT BLooper : public BHandler {
 public:
  explicit BLooper(const char* name = NULL);
  ~BLooper() override;

  // The message is copied; the caller keeps its own.
  status_t PostMessage(uint32 command);
  status_t PostMessage(BMessage* message);

  // The lock is recursive. The loop holds it while it handles each message.
  bool Lock();
  void Unlock();
  // Whether the calling thread holds the lock.
  bool IsLocked() const;

  // Starts the loop on a thread of its own; answers that thread.
  virtual thread_id Run();
  // Ends the loop and deletes the object. From the loop's own thread the
  // object goes once the current message is handled; from any other thread
  // the call returns after the loop's thread has finished and the object
  // is gone.
  virtual void Quit();
  virtual bool QuitRequested();

  thread_id Thread() const;

 protected:
  standin::LooperCore& Core() const;

 private:
  friend class standin::LooperCore;
  std::unique_ptr<standin::LooperCore> fCore;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_LOOPER_H
