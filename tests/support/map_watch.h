// The moment a program's window comes on an X display: the server's own
// notice of the map, seen as it happens rather than by a tool that looks a
// little later. The watch begins when the object is made, so a program
// started after that cannot map its window unseen.
#ifndef QUORVANE_TESTS_SUPPORT_MAP_WATCH_H
#define QUORVANE_TESTS_SUPPORT_MAP_WATCH_H

#include <chrono>
#include <optional>
#include <string>

#include "support/x11_client.h"

namespace desktop_test {

class MapWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MapWatch(const std::string& display);
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // False where the display could not be reached, or the tests speak no X.
  bool Watching() const { return server_ != nullptr; }
  // When the next top-level window was mapped (as near as the notice
  // reached the test), or nothing within the limit.
  std::optional<Clock::time_point> WaitForMap(Clock::duration limit);

 private:
  void* server_ = nullptr;  // Xlib's Display, kept out of this header
};

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_MAP_WATCH_H
