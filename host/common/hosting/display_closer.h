// The desktop display closed however a run or the preferences window ends,
// so that its window goes and a tone that is playing is heard out.
#ifndef QUORVANE_HOST_COMMON_HOSTING_DISPLAY_CLOSER_H
#define QUORVANE_HOST_COMMON_HOSTING_DISPLAY_CLOSER_H

#include <standin/Backend.h>

namespace quorvane {

class DisplayCloser {
 public:
  DisplayCloser() = default;
  DisplayCloser(const DisplayCloser&) = delete;
  DisplayCloser& operator=(const DisplayCloser&) = delete;
  ~DisplayCloser() { standin::CloseBackend(); }
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_HOSTING_DISPLAY_CLOSER_H
