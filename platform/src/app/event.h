// A one-shot event: one side sets it, the other waits for it.
#ifndef QUORVANE_PLATFORM_SRC_APP_EVENT_H
#define QUORVANE_PLATFORM_SRC_APP_EVENT_H

#include <condition_variable>
#include <mutex>

namespace standin {

class Event {
 public:
  void Set() {
    std::lock_guard<std::mutex> guard(fMutex);
    fSet = true;
    fChanged.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(fMutex);
    fChanged.wait(guard, [this] { return fSet; });
  }

 private:
  std::mutex fMutex;
  std::condition_variable fChanged;
  bool fSet = false;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_APP_EVENT_H
