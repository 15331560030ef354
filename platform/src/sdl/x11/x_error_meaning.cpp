#include "sdl/x11/x_error_meaning.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "sdl/x11/window_watch.h"

namespace standin::sdl {

namespace {

// The connections whose errors are their own, and the flag of each.
std::mutex gOwnMutex;
std::vector<std::pair<const void*, bool*>> gOwn;

}  // namespace

XErrorMeaning MeaningOfXError(const void* display, unsigned long resource, bool aboutAWindow,
                              const std::string& refused) {
  {
    std::lock_guard<std::mutex> guard(gOwnMutex);
    for (const auto& [connection, failed] : gOwn) {
      if (connection != display) continue;
      *failed = true;
      return XErrorMeaning::kOwnConnection;
    }
  }
  return WindowWatch::MeaningOfError(display, resource, aboutAWindow, refused);
}

void HearOwnXErrors(const void* display, bool* failed) {
  std::lock_guard<std::mutex> guard(gOwnMutex);
  gOwn.emplace_back(display, failed);
}

void ForgetOwnXErrors(const void* display) {
  std::lock_guard<std::mutex> guard(gOwnMutex);
  gOwn.erase(std::remove_if(gOwn.begin(), gOwn.end(),
                            [&](const auto& entry) { return entry.first == display; }),
             gOwn.end());
}

}  // namespace standin::sdl
