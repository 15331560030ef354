#include "common/hosting/escape_key.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <standin/Backend.h>
#include <standin/Offscreen.h>
#include <standin/Threads.h>

#include "common/process/thread_start.h"

namespace quorvane {

namespace {

constexpr std::chrono::milliseconds kDisplayPoll{50};

}  // namespace

void PressEscapeAtRetrace(int64 retraces) {
  standin::PressKeyAtRetrace(retraces, kEscapeKey, B_ESCAPE);
}

void PressEscapeOffscreen() { standin::offscreen::SendKey(B_KEY_DOWN, kEscapeKey, B_ESCAPE); }

EscapeTimer::EscapeTimer(std::chrono::milliseconds delay)
    : thread_(StartThread("escape timer", [this, delay] {
        standin::NameCurrentThread("escape timer");
        Run(delay);
      })) {}

EscapeTimer::~EscapeTimer() {
  Cancel();
  thread_.join();
}

void EscapeTimer::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  wake_.notify_all();
}

bool EscapeTimer::WaitCancelled(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  return wake_.wait_until(lock, deadline, [this] { return cancelled_; });
}

void EscapeTimer::Run(std::chrono::milliseconds delay) {
  auto deadline = std::chrono::steady_clock::now() + delay;
  if (WaitCancelled(deadline)) return;
  // A key sent while the saver has no display yet would be lost and the run
  // would never end, so a slow start is waited out.
  while (!standin::offscreen::HasDisplay()) {
    deadline += kDisplayPoll;
    if (WaitCancelled(deadline)) return;
  }
  PressEscapeOffscreen();
}

}  // namespace quorvane
