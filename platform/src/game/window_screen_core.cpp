/*
 * Carries the backend's notices and messages to the window's thread and keeps the colours the
 * window sets. A notice gets its number in Send, travels by Call or PostTask, and ends in Handle,
 * which drops late or repeated ones before it calls ScreenConnected. Colours go the other way:
 * SetColors stores them, then tells the backend.
 */
#include "game/window_screen_core.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace standin {

WindowScreenCore::WindowScreenCore(BWindowScreen* owner, LooperCore& looper, Backend& backend,
                                   const DisplayMode& mode, bool valid)
    : fOwner(owner), fLooper(looper), fBackend(backend), fMode(mode), fValid(valid) {
  fInfo.version = 2;
  fInfo.id = 0;
  std::memcpy(fInfo.rgba_order, "BGRA", 4);
  fInfo.bits_per_pixel = static_cast<int16>(mode.bitsPerPixel);
  // The longest row in the mode table, 1024 pixels of 32 bits, is 4096 bytes and fits an int16.
  fInfo.bytes_per_row = static_cast<int16>(mode.BytesPerRow());
  fInfo.width = static_cast<int16>(mode.width);
  fInfo.height = static_cast<int16>(mode.height);
}

void WindowScreenCore::Handle(const Notice& notice) {
  // If notice 5 is handled directly while 4 is still queued, 4 later fails this test and is
  // dropped.
  if (notice.sequence <= fLastHandled) return;
  fLastHandled = notice.sequence;
  // Never two connections or two disconnections in a row: the window's
  // handler copies from the memory it was given last.
  if (notice.active == fConnected) return;
  fConnected = notice.active;
  // A disconnection leaves the old address here, so the handler can still read it.
  if (notice.active) fInfo.frame_buffer = notice.memory;
  fOwner->ScreenConnected(notice.active);
}

void WindowScreenCore::Send(Notice notice, bool wait) {
  notice.sequence = ++fNextSequence;
  auto handle = [this, notice] { Handle(notice); };
  if (wait) {
    fLooper.Call(handle);
  } else {
    fLooper.PostTask(handle);  // a loop that has ended has no window to tell
  }
}

void WindowScreenCore::NotifyConnected(void* memory, bool wait) {
  Send(Notice{0, true, memory}, wait);
}

void WindowScreenCore::NotifyDisconnected() { Send(Notice{0, false, nullptr}, true); }

void WindowScreenCore::Deliver(const BMessage& message, bool wait) {
  if (!wait) {
    fLooper.Post(std::make_unique<BMessage>(message));
    return;
  }
  BMessage copy(message);
  // The task refers to a local, which holds only while Call does not return before the task has
  // run. DeliverThen queues its task and so moves a copy into it.
  fLooper.Call([this, &copy] { fLooper.Dispatch(&copy); });
}

void WindowScreenCore::DeliverThen(const BMessage& message, std::function<void()> handled) {
  fLooper.PostTask([this, copy = BMessage(message), handled = std::move(handled)]() mutable {
    fLooper.Dispatch(&copy);
    handled();
  });
}

void WindowScreenCore::SetColors(const rgb_color* list, int32 first, int32 last) {
  const int32 from = std::max<int32>(first, 0);
  const int32 to = std::min<int32>(last, 255);
  if (list == nullptr || from > to) return;
  {
    std::lock_guard<std::mutex> guard(fColorMutex);
    // list[0] belongs to index first, even when first was cut off: with first = -2, index 0 takes
    // list[2].
    for (int32 index = from; index <= to; ++index) fColors[index] = list[index - first];
    ++fColorCalls;
  }
  // Called after the mutex is released, because a backend that answers by calling Colors() would
  // otherwise lock it twice.
  fBackend.ColorsChanged(this);
}

ColorTable WindowScreenCore::Colors() const {
  std::lock_guard<std::mutex> guard(fColorMutex);
  return fColors;
}

int32 WindowScreenCore::ColorListCalls() const {
  std::lock_guard<std::mutex> guard(fColorMutex);
  return fColorCalls;
}

}  // namespace standin
