#include "support/map_watch.h"

#include <poll.h>

#include <algorithm>

#ifdef QUORVANE_TESTS_WITH_X11
#include <X11/Xlib.h>
#endif

namespace desktop_test {

#ifdef QUORVANE_TESTS_WITH_X11

MapWatch::MapWatch(const std::string& display) {
  ::Display* server = XOpenDisplay(display.c_str());
  if (server == nullptr) return;
  // The root's children are the top-level windows, whoever made them.
  XSelectInput(server, DefaultRootWindow(server), SubstructureNotifyMask);
  XSync(server, False);
  server_ = server;
}

MapWatch::~MapWatch() {
  if (server_ != nullptr) XCloseDisplay(static_cast<::Display*>(server_));
}

std::optional<MapWatch::Clock::time_point> MapWatch::WaitForMap(Clock::duration limit) {
  auto* server = static_cast<::Display*>(server_);
  if (server == nullptr) return std::nullopt;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    while (XPending(server) > 0) {
      XEvent event;
      XNextEvent(server, &event);
      if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(server)) {
        return Clock::now();
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{ConnectionNumber(server), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
  }
}

#else

MapWatch::MapWatch(const std::string& /*display*/) {}
MapWatch::~MapWatch() {}
std::optional<MapWatch::Clock::time_point> MapWatch::WaitForMap(Clock::duration /*limit*/) {
  return std::nullopt;
}

#endif

}  // namespace desktop_test
