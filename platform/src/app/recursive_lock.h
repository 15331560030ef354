// The looper's lock: recursive, and able to tell and to hand back what the
// calling thread holds, which a plain std::recursive_mutex cannot.
#ifndef QUORVANE_PLATFORM_SRC_APP_RECURSIVE_LOCK_H
#define QUORVANE_PLATFORM_SRC_APP_RECURSIVE_LOCK_H

#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace standin {

class RecursiveLock {
 public:
  void Lock();
  // Unlocking a lock the caller does not hold is ignored.
  void Unlock();
  bool HeldByCaller() const;

  // Lets go of every level the caller holds and answers how many; Reacquire
  // takes that many again. For waits that another thread must be able to
  // lock through.
  int32 ReleaseAll();
  void Reacquire(int32 levels);

 private:
  mutable std::mutex fMutex;
  std::condition_variable fFreed;
  std::thread::id fOwner;
  int32 fLevels = 0;
};

// Releases what the calling thread holds of a lock for the scope's length.
class ScopedRelease {
 public:
  explicit ScopedRelease(RecursiveLock& lock) : fLock(lock), fLevels(lock.ReleaseAll()) {}
  ~ScopedRelease() { fLock.Reacquire(fLevels); }
  ScopedRelease(const ScopedRelease&) = delete;
  ScopedRelease& operator=(const ScopedRelease&) = delete;

 private:
  RecursiveLock& fLock;
  int32 fLevels;
};

// Holds a lock for the scope's length.
class ScopedLock {
 public:
  explicit ScopedLock(RecursiveLock& lock) : fLock(lock) { fLock.Lock(); }
  ~ScopedLock() { fLock.Unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  RecursiveLock& fLock;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_APP_RECURSIVE_LOCK_H
