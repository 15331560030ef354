#include "backend/screen_stack.h"

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

ScreenStack::ScreenStack(Hook beforeConnect) : fBeforeConnect(std::move(beforeConnect)) {}

ScreenClient* ScreenStack::Top() const { return fShown.empty() ? nullptr : fShown.back(); }

void ScreenStack::ConnectTop() {
  ScreenClient* top = Top();
  if (top == nullptr) {
    // Assigning a new empty vector gives the block up, where clear() would keep its capacity.
    fMemory = std::vector<uint8>();
    return;
  }
  const size_t bytes = top->Mode().Bytes();
  // With an equal size the block and its contents pass to the next holder as they are; otherwise a
  // new one starts out filled with kForeignByte.
  if (fMemory.size() != bytes) fMemory = std::vector<uint8>(bytes, kForeignByte);
  if (fBeforeConnect) fBeforeConnect(top);
  fConnected = true;
  top->NotifyConnected(fMemory.data(), false);
}

void ScreenStack::Show(ScreenClient* client) {
  Guard guard(fMutex);
  // A window already on the stack keeps its place, even when covered, and is not told again.
  if (std::find(fShown.begin(), fShown.end(), client) != fShown.end()) return;
  if (ScreenClient* covered = Top(); covered != nullptr && fConnected) {
    fConnected = false;
    covered->NotifyDisconnected();
  }
  fShown.push_back(client);
  ConnectTop();
}

void ScreenStack::Remove(ScreenClient* client, bool tell) {
  Guard guard(fMutex);
  auto at = std::find(fShown.begin(), fShown.end(), client);
  if (at == fShown.end()) return;
  if (client != Top()) {
    fShown.erase(at);  // it was covered: it held nothing
    return;
  }
  if (fConnected) {
    fConnected = false;
    if (tell) client->NotifyDisconnected();
  }
  fShown.pop_back();
  ConnectTop();
}

void ScreenStack::Hide(ScreenClient* client) { Remove(client, true); }

void ScreenStack::Forget(ScreenClient* client) { Remove(client, false); }

bool ScreenStack::TakeAway(bool scribble) {
  Guard guard(fMutex);
  ScreenClient* top = Top();
  if (top == nullptr || !fConnected) return false;
  fConnected = false;
  top->NotifyDisconnected();
  if (scribble) {
    top->LockScreen();
    std::memset(fMemory.data(), kForeignByte, fMemory.size());
    top->UnlockScreen();
  }
  return true;
}

bool ScreenStack::GiveBack(bool moveMemory) {
  Guard guard(fMutex);
  ScreenClient* top = Top();
  if (top == nullptr || fConnected) return false;
  if (moveMemory) {
    // Made before the old one is freed, so the address is sure to differ.
    std::vector<uint8> moved(fMemory.size(), kForeignByte);
    // The old block, now in moved, is freed at the end of this scope, before the window hears the
    // new address. Its picture is not carried over.
    fMemory.swap(moved);
  }
  fConnected = true;
  top->NotifyConnected(fMemory.data(), true);
  return true;
}

bool ScreenStack::WithHolder(const std::function<void(ScreenClient*)>& fn) {
  Guard guard(fMutex);
  ScreenClient* top = Top();
  if (top == nullptr) return false;
  fn(top);
  return true;
}

void ScreenStack::WithHolderOrNone(const std::function<void(ScreenClient*)>& fn) {
  Guard guard(fMutex);
  fn(Top());
}

bool ScreenStack::HasDisplay() const {
  Guard guard(fMutex);
  return Top() != nullptr && fConnected;
}

std::vector<uint8> ScreenStack::CopyMemory() const {
  Guard guard(fMutex);
  ScreenClient* top = Top();
  if (top == nullptr) return {};
  top->LockScreen();
  std::vector<uint8> copy = fMemory;
  top->UnlockScreen();
  return copy;
}

ColorTable ScreenStack::Colors() const {
  Guard guard(fMutex);
  ScreenClient* top = Top();
  // With no window shown, the table is value-initialised, so its entries are zero.
  return top != nullptr ? top->Colors() : ColorTable{};
}

int32 ScreenStack::ColorListCalls() const {
  Guard guard(fMutex);
  ScreenClient* top = Top();
  return top != nullptr ? top->ColorListCalls() : 0;
}

bool ScreenStack::WithShown(const std::function<void(const ShownFrame&)>& show) const {
  Guard guard(fMutex);
  ScreenClient* top = Top();
  // Stricter than WithHolder: a top window whose display was taken away has nothing to show.
  if (top == nullptr || !fConnected) return false;
  ShownFrame frame;
  frame.mode = top->Mode();
  frame.colors = top->Colors();
  // Not a copy: a later ConnectTop or GiveBack may replace the block this points into.
  frame.memory = fMemory.data();
  frame.bytes = fMemory.size();
  top->LockScreen();
  show(frame);
  top->UnlockScreen();
  return true;
}

}  // namespace standin
