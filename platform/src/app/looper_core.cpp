#include "app/looper_core.h"

#include <AppDefs.h>
#include <standin/Threads.h>

#include <system_error>
#include <utility>

#include "kernel/thread_util.h"

namespace standin {

LooperCore::LooperCore(BLooper* owner) : fOwner(owner) {}

LooperCore::~LooperCore() { StopAndJoin(); }

bool LooperCore::Enqueue(Entry entry) {
  std::lock_guard<std::mutex> guard(fMutex);
  if (fEnded || fStopRequested) return false;
  fQueue.push_back(std::move(entry));
  fChanged.notify_all();
  return true;
}

bool LooperCore::Post(std::unique_ptr<BMessage> message) {
  Entry entry;
  entry.message = std::move(message);
  return Enqueue(std::move(entry));
}

bool LooperCore::PostTask(std::function<void()> task) {
  Entry entry;
  entry.task = std::move(task);
  return Enqueue(std::move(entry));
}

void LooperCore::Call(const std::function<void()>& task) {
  if (OnLoopThread() || !Running()) {
    ScopedLock held(fLock);
    task();
    return;
  }
  // An entry's done is destroyed before its task, so the waiter can return while the closure still
  // exists. Sharing ran keeps it valid until the closure goes.
  auto done = std::make_shared<Event>();
  auto ran = std::make_shared<bool>(false);
  Entry entry;
  entry.task = [&task, ran] {
    task();
    *ran = true;
  };
  entry.done.event = done;
  if (Enqueue(std::move(entry))) {
    ScopedRelease letGo(fLock);
    done->Wait();
  }
  // The loop ended before it came to the task: it still has to happen.
  if (!*ran) {
    ScopedLock held(fLock);
    task();
  }
}

void LooperCore::Dispatch(BMessage* message) {
  if (message->what == B_QUIT_REQUESTED) {
    // BLooper::Quit called on this thread only requests the stop, so the owner outlives this call.
    if (fOwner->QuitRequested()) fOwner->Quit();
    return;
  }
  fOwner->MessageReceived(message);
}

void LooperCore::Loop() {
  for (;;) {
    Entry entry;
    {
      std::unique_lock<std::mutex> guard(fMutex);
      fChanged.wait(guard, [this] { return fStopRequested || !fQueue.empty(); });
      if (fStopRequested) break;
      entry = std::move(fQueue.front());
      fQueue.pop_front();
    }
    // Declared after entry, so the lock is released before entry's destruction wakes a waiting
    // Call.
    ScopedLock held(fLock);
    if (entry.task) {
      entry.task();
    } else if (entry.message) {
      Dispatch(entry.message.get());
    }
  }
  // Declared before guard, so the dropped entries are destroyed after fMutex is released. Their
  // signals wake waiting Calls, which then run their tasks themselves.
  std::deque<Entry> dropped;
  std::lock_guard<std::mutex> guard(fMutex);
  fEnded = true;
  fLoopThread = std::thread::id();
  dropped.swap(fQueue);
}

void LooperCore::ThreadMain(std::string name) {
  NameCurrentThread(name);
  {
    std::unique_lock<std::mutex> guard(fMutex);
    fLoopThread = std::this_thread::get_id();
    fLoopThreadId = CurrentThreadId();
    fChanged.notify_all();
    // fThread must be assigned before this thread may detach it below.
    fChanged.wait(guard, [this] { return fThreadAssigned; });
  }
  Loop();
  bool deleteOwner;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    deleteOwner = fDeleteOwner;
  }
  if (deleteOwner) {
    // A thread cannot join itself, and destroying a joinable std::thread would terminate the
    // process.
    fThread.detach();
    delete fOwner;  // this core goes with it
  }
}

thread_id LooperCore::StartThread(const std::string& name) {
  {
    std::lock_guard<std::mutex> guard(fMutex);
    if (fStarted) return fLoopThreadId;
    fStarted = true;
  }
  try {
    fThread = std::thread(&LooperCore::ThreadMain, this, name);
  } catch (const std::system_error& error) {
    {
      std::lock_guard<std::mutex> guard(fMutex);
      fEnded = true;
    }
    TellThreadRefused(name, error.code().value());
    return B_NO_MEMORY;
  }
  std::unique_lock<std::mutex> guard(fMutex);
  fThreadAssigned = true;
  fChanged.notify_all();
  fChanged.wait(guard, [this] { return fLoopThreadId >= 0; });
  return fLoopThreadId;
}

void LooperCore::RunHere() {
  {
    std::lock_guard<std::mutex> guard(fMutex);
    if (fStarted) return;
    fStarted = true;
    fLoopThread = std::this_thread::get_id();
    fLoopThreadId = CurrentThreadId();
  }
  Loop();
}

void LooperCore::RequestStop(bool deleteOwner) {
  std::lock_guard<std::mutex> guard(fMutex);
  fStopRequested = true;
  // Only ever set, so a later RequestStop(false) does not cancel a deletion already asked for.
  if (deleteOwner) fDeleteOwner = true;
  fChanged.notify_all();
}

void LooperCore::StopAndJoin() {
  RequestStop(false);
  if (fThread.joinable() && fThread.get_id() != std::this_thread::get_id()) fThread.join();
}

bool LooperCore::OnLoopThread() const {
  std::lock_guard<std::mutex> guard(fMutex);
  return fLoopThread == std::this_thread::get_id();
}

bool LooperCore::Running() const {
  std::lock_guard<std::mutex> guard(fMutex);
  // Until the new thread records its id, Call treats the loop as not running and runs the task on
  // its caller's thread.
  return fStarted && !fEnded && fLoopThread != std::thread::id();
}

thread_id LooperCore::Thread() const {
  std::lock_guard<std::mutex> guard(fMutex);
  return fLoopThreadId;
}

}  // namespace standin
