// The working part of a BLooper: its queue, its lock and its thread.
// BWindowScreen and the backends reach a window's loop through it, to run
// things on the window's thread the way the platform delivers them.
#ifndef QUORVANE_PLATFORM_SRC_APP_LOOPER_CORE_H
#define QUORVANE_PLATFORM_SRC_APP_LOOPER_CORE_H

#include <Looper.h>
#include <Message.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/event.h"
#include "app/recursive_lock.h"

namespace standin {

class LooperCore {
 public:
  explicit LooperCore(BLooper* owner);
  // Ends and joins a loop that still runs (only a looper deleted without
  // Quit gets here with one).
  ~LooperCore();
  LooperCore(const LooperCore&) = delete;
  LooperCore& operator=(const LooperCore&) = delete;

  RecursiveLock& Lock() { return fLock; }

  // Queue in order; false once the loop has ended or is ending.
  bool Post(std::unique_ptr<BMessage> message);
  bool PostTask(std::function<void()> task);

  // Runs task with the lock held on the loop's thread and returns after it
  // has run. On the loop's own thread, or when no loop is running, it runs
  // right here instead. It runs exactly once either way. Whatever the caller
  // holds of the lock is let go during the wait, so the loop can take it.
  void Call(const std::function<void()>& task);

  // Hands a message to the owner as the loop does: a quit request goes to
  // QuitRequested (and Quit), anything else to MessageReceived. Lock held.
  void Dispatch(BMessage* message);

  // Starts the loop on a new thread with that name; later calls answer the
  // thread already running. Negative when no thread could be made.
  thread_id StartThread(const std::string& name);
  // Runs the loop on the calling thread until it is stopped.
  void RunHere();
  // The loop ends once the message in hand is handled; with deleteOwner the
  // loop's thread then deletes the owner.
  void RequestStop(bool deleteOwner);
  // Stops the loop and waits for its thread (not from the thread itself).
  void StopAndJoin();

  bool OnLoopThread() const;
  bool Running() const;
  thread_id Thread() const;

 private:
  // Sets its event when it is destroyed, handled or dropped alike, so that
  // nobody waits on a loop that has gone.
  struct DoneSignal {
    std::shared_ptr<Event> event;
    DoneSignal() = default;
    DoneSignal(DoneSignal&&) = default;
    DoneSignal& operator=(DoneSignal&&) = default;
    ~DoneSignal() {
      if (event) event->Set();
    }
  };
  struct Entry {
    std::unique_ptr<BMessage> message;
    std::function<void()> task;
    DoneSignal done;
  };

  bool Enqueue(Entry entry);
  void Loop();
  void ThreadMain(std::string name);

  BLooper* const fOwner;
  RecursiveLock fLock;

  mutable std::mutex fMutex;
  std::condition_variable fChanged;
  std::deque<Entry> fQueue;
  bool fStarted = false;
  bool fStopRequested = false;
  bool fEnded = false;
  bool fDeleteOwner = false;
  bool fThreadAssigned = false;
  std::thread::id fLoopThread;
  thread_id fLoopThreadId = B_ERROR;
  std::thread fThread;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_APP_LOOPER_CORE_H
