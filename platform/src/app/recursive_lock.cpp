/*
 * A short-held mutex guards an owner and a level count, and the lock counts as free when the count
 * is zero. It is never held while a thread keeps the lock itself, and waiters sleep on fFreed
 * until the last level goes.
 */
#include "app/recursive_lock.h"

namespace standin {

void RecursiveLock::Lock() {
  const std::thread::id me = std::this_thread::get_id();
  std::unique_lock<std::mutex> guard(fMutex);
  if (fLevels > 0 && fOwner == me) {
    ++fLevels;
    return;
  }
  fFreed.wait(guard, [this] { return fLevels == 0; });
  fOwner = me;
  fLevels = 1;
}

void RecursiveLock::Unlock() {
  std::lock_guard<std::mutex> guard(fMutex);
  if (fLevels == 0 || fOwner != std::this_thread::get_id()) return;
  if (--fLevels == 0) {
    fOwner = std::thread::id();
    fFreed.notify_one();
  }
}

bool RecursiveLock::HeldByCaller() const {
  std::lock_guard<std::mutex> guard(fMutex);
  return fLevels > 0 && fOwner == std::this_thread::get_id();
}

int32 RecursiveLock::ReleaseAll() {
  std::lock_guard<std::mutex> guard(fMutex);
  if (fLevels == 0 || fOwner != std::this_thread::get_id()) return 0;
  const int32 levels = fLevels;
  fLevels = 0;
  fOwner = std::thread::id();
  fFreed.notify_one();
  return levels;
}

void RecursiveLock::Reacquire(int32 levels) {
  if (levels <= 0) return;
  Lock();
  std::lock_guard<std::mutex> guard(fMutex);
  // Lock has already taken one level: for 3, it leaves 1 and this adds the other 2.
  fLevels += levels - 1;
}

}  // namespace standin
