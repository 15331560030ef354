// What the offscreen display does for a recording at each retrace wait and
// before a window screen gives the display back.
#ifndef QUORVANE_PLATFORM_SRC_OFFSCREEN_FRAME_CAPTURE_H
#define QUORVANE_PLATFORM_SRC_OFFSCREEN_FRAME_CAPTURE_H

#include <standin/Recording.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "backend/backend.h"
#include "backend/screen_stack.h"

namespace standin::offscreen {

class FrameCapture {
 public:
  void Start(bigtime_t framePeriod, FrameSink sink);
  int64 Stop();

  // On the waiting thread, which must hold no window lock.
  void AtRetrace(ScreenStack& stack);
  // Before client gives the display back, with no window lock held.
  void AtHide(ScreenStack& stack, ScreenClient* client);

 private:
  // Spelt out: standin::offscreen has a function of the table's name.
  using Colors = std::array<rgb_color, 256>;
  struct Shot {
    bool taken = false;
    DisplayMode mode{};
    std::vector<uint8> memory;
    Colors colors{};
  };
  // The display as the holder shows it, when client (or, for null, anyone)
  // holds it.
  static Shot Take(ScreenStack& stack, ScreenClient* client);
  // Hands the display memory over with the colours kept at the last wait.
  void Hand(const Shot& shot);  // fMutex held

  std::atomic<bool> fActive{false};  // spares every wait the lock when idle
  std::mutex fMutex;
  FrameSink fSink;
  bigtime_t fPeriod = 0;
  bool fPending = false;  // a frame has been flipped since the last hand-over
  Colors fPendingColors{};
  int64 fHanded = 0;
};

// The one capture of the offscreen display; never destroyed.
FrameCapture& Capture();

}  // namespace standin::offscreen

#endif  // QUORVANE_PLATFORM_SRC_OFFSCREEN_FRAME_CAPTURE_H
