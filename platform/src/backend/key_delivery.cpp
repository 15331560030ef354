#include "backend/key_delivery.h"

#include <AppDefs.h>

#include <set>

namespace standin {

namespace {

constexpr int64 kNotYetHandled = -1;
// The first retrace wait to end after the press was handled closes the
// frame it came in; the system reads its keys once in the frame after that,
// which the second one closes.
constexpr int64 kFramesDown = 2;
// Far more than anyone types in two frames: this many held means the frames
// have stopped, and holding on would only pile the messages up.
constexpr size_t kMostHeld = 256;
// A few taps' worth, and some repeats, in the second or so before the saver
// shows: more is keys leaned on, whose newest say what is down now.
constexpr size_t kMostEarly = 64;

bool IsPress(uint32 what) { return what == B_KEY_DOWN || what == B_UNMAPPED_KEY_DOWN; }
bool IsRelease(uint32 what) { return what == B_KEY_UP || what == B_UNMAPPED_KEY_UP; }

// A message without its key is held and handed on as a key of its own.
constexpr int32 kNoKey = -1;

int32 KeyOf(const BMessage& message) {
  int32 key = kNoKey;
  message.FindInt32("key", &key);
  return key;
}

}  // namespace

void KeyDelivery::Send(const BMessage& message) {
  // Under the stack's lock either way, so that a key kept for the first
  // window cannot come in after that window's hand-over.
  fStack.WithHolderOrNone([&](ScreenClient* holder) {
    std::lock_guard<std::mutex> guard(fMutex);
    if (holder == nullptr) {
      KeepForTheFirst(message);
      return;
    }
    fHeld.push_back(message);
    HandOnDue(holder);
  });
}

void KeyDelivery::KeepForTheFirst(const BMessage& message) {
  // Once a window has had the display, one that ends takes its keys along.
  if (fHandedOver) return;
  // Dropping the oldest keeps every release that the window will hear,
  // so no key is left down in its table for want of one.
  if (fEarly.size() == kMostEarly) fEarly.pop_front();
  fEarly.push_back(message);
}

void KeyDelivery::FrameWaited() {
  fFrames->fetch_add(1);
  if (!fHolding.load()) return;
  fStack.WithHolder([&](ScreenClient* holder) {
    std::lock_guard<std::mutex> guard(fMutex);
    HandOnDue(holder);
  });
}

void KeyDelivery::HandOver(ScreenClient* client) {
  std::lock_guard<std::mutex> guard(fMutex);
  fHeld.clear();
  fDown.clear();
  fHolding = false;
  if (fHandedOver) return;
  fHandedOver = true;
  // The keys typed before it are the first window's, held back as its own.
  fHeld.swap(fEarly);
  HandOnDue(client);
}

void KeyDelivery::HandOnDue(ScreenClient* holder) {
  std::set<int32> waiting;  // keys with a message still held ahead
  for (auto next = fHeld.begin(); next != fHeld.end();) {
    const int32 key = KeyOf(*next);
    if (waiting.count(key) != 0 || (!Due(*next) && fHeld.size() <= kMostHeld)) {
      waiting.insert(key);
      ++next;
      continue;
    }
    HandOn(holder, *next);
    next = fHeld.erase(next);
  }
  fHolding = !fHeld.empty();
}

bool KeyDelivery::Due(const BMessage& message) const {
  if (!IsRelease(message.what)) return true;
  const auto down = fDown.find(KeyOf(message));
  // Pressed before this window had the display: nothing to keep it for.
  if (down == fDown.end()) return true;
  const int64 handledAt = down->second->load();
  return handledAt != kNotYetHandled && fFrames->load() >= handledAt + kFramesDown;
}

void KeyDelivery::HandOn(ScreenClient* holder, const BMessage& message) {
  const int32 key = KeyOf(message);
  if (IsRelease(message.what)) fDown.erase(key);
  // A repeat finds its key down already: the first press's frame stands.
  if (!IsPress(message.what) || fDown.count(key) != 0) {
    holder->Deliver(message, false);
    return;
  }
  auto handledAt = std::make_shared<FrameCount>(kNotYetHandled);
  fDown[key] = handledAt;
  holder->DeliverThen(message,
                      [handledAt, frames = fFrames] { handledAt->store(frames->load()); });
}

}  // namespace standin
