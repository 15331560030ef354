// Helpers shared by the platform suites.
#ifndef QUORVANE_TESTS_SUPPORT_PLATFORM_TEST_UTIL_H
#define QUORVANE_TESTS_SUPPORT_PLATFORM_TEST_UTIL_H

#include <OS.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

namespace platform_test {

// The kernel's name of a thread of this process, as ps -L shows it.
inline std::string ThreadName(thread_id id) {
  std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

inline thread_id Self() { return static_cast<thread_id>(gettid()); }

// A record that one thread fills and another waits on. Waits give up after
// a generous limit so that a fault fails the test instead of hanging it.
template <typename T>
class Mailbox {
 public:
  template <typename Fn>
  void Change(Fn&& fn) {
    std::lock_guard<std::mutex> guard(fMutex);
    fn(fValue);
    fChanged.notify_all();
  }
  bool WaitFor(const std::function<bool(const T&)>& ready) {
    std::unique_lock<std::mutex> guard(fMutex);
    return fChanged.wait_for(guard, std::chrono::seconds(10), [&] { return ready(fValue); });
  }
  T Get() const {
    std::lock_guard<std::mutex> guard(fMutex);
    return fValue;
  }

 private:
  mutable std::mutex fMutex;
  std::condition_variable fChanged;
  T fValue{};
};

}  // namespace platform_test

#endif  // QUORVANE_TESTS_SUPPORT_PLATFORM_TEST_UTIL_H
