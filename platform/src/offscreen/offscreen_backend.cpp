#include "offscreen_backend.h"

#include <AppDefs.h>

#include <cstdio>

namespace standin {

Backend& OffscreenBackend() { return offscreen::Display(); }

namespace offscreen {

namespace {

// The driver's blit (7) and engine sync (10); present, never meant to be called.
void DriverHook() {}

constexpr int32 kBlitHook = 7;
constexpr int32 kSyncHook = 10;

}  // namespace

// Never destroyed: window threads may still use it while the process exits.
OffscreenDisplay& Display() {
  static OffscreenDisplay* display = new OffscreenDisplay;
  return *display;
}

BMessage KeyMessage(uint32 what, int32 key, int8 byte) {
  BMessage message(what);
  message.AddInt32("key", key);
  if (what == B_KEY_DOWN || what == B_KEY_UP) message.AddInt8("byte", byte);
  return message;
}

OffscreenDisplay::OffscreenDisplay()
    : fStack([this](ScreenClient* client) { PressBeforeConnection(client); }) {
  fHooks[kBlitHook] = true;
  fHooks[kSyncHook] = true;
}

graphics_card_hook OffscreenDisplay::CardHook(int32 index) {
  std::lock_guard<std::mutex> guard(fMutex);
  if (index < 0 || index >= kHookSlots || !fHooks[index]) return nullptr;
  return &DriverHook;
}

void OffscreenDisplay::SetCardHookPresent(int32 index, bool present) {
  std::lock_guard<std::mutex> guard(fMutex);
  if (index >= 0 && index < kHookSlots) fHooks[index] = present;
}

void OffscreenDisplay::Beep() {
  std::lock_guard<std::mutex> guard(fMutex);
  ++fBeeps;
}

int32 OffscreenDisplay::RunAlert(const AlertRequest& request) {
  std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
  std::lock_guard<std::mutex> guard(fMutex);
  fAlerts.push_back(AlertRecord{request.title, request.text, request.buttons});
  fAlertShortcuts.push_back(request.shortcuts);
  return 0;  // as if the first button was pressed
}

bool OffscreenDisplay::TakeDuePlan(KeyPlan* due) {
  if (!fPlan.active || fPlan.retraces != 0) return false;
  *due = fPlan;
  fPlan.active = false;
  return true;
}

status_t OffscreenDisplay::WaitForRetrace(bigtime_t /*timeout*/) {
  KeyPlan due;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    ++fRetraces;
    if (!fPlan.active || fPlan.retraces == 0) return B_OK;
    if (--fPlan.retraces != 0) return B_OK;
    TakeDuePlan(&due);
  }
  PressNow(due);
  return B_OK;
}

void OffscreenDisplay::PressNow(const KeyPlan& plan) {
  const BMessage key = KeyMessage(B_KEY_DOWN, plan.key, plan.byte);
  const bool typed =
      fStack.WithHolder([&](ScreenClient* holder) { holder->Deliver(key, true); });
  if (typed) return;
  std::lock_guard<std::mutex> guard(fMutex);
  if (!fPlan.active) {
    fPlan = plan;
    fPlan.active = true;
    fPlan.retraces = 0;
  }
}

void OffscreenDisplay::PressBeforeConnection(ScreenClient* client) {
  KeyPlan due;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    if (!TakeDuePlan(&due)) return;
  }
  // Queued ahead of the connection notice, so handled before it.
  client->Deliver(KeyMessage(B_KEY_DOWN, due.key, due.byte), false);
}

void OffscreenDisplay::PressKeyAtRetrace(int64 retraces, int32 key, int8 byte) {
  KeyPlan due;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fPlan = KeyPlan{true, retraces < 0 ? 0 : retraces, key, byte};
    // Taking the stack's lock under this one would invert the order that a
    // connection takes them in: PressNow finds out who holds the display.
    if (!TakeDuePlan(&due)) return;
  }
  PressNow(due);
}

void OffscreenDisplay::ResetRecords() {
  std::lock_guard<std::mutex> guard(fMutex);
  fBeeps = 0;
  fRetraces = 0;
  fAlerts.clear();
  fAlertShortcuts.clear();
  fPlan = KeyPlan();
}

int32 OffscreenDisplay::BeepCount() const {
  std::lock_guard<std::mutex> guard(fMutex);
  return fBeeps;
}

std::vector<AlertRecord> OffscreenDisplay::Alerts() const {
  std::lock_guard<std::mutex> guard(fMutex);
  return fAlerts;
}

int64 OffscreenDisplay::RetraceCount() const {
  std::lock_guard<std::mutex> guard(fMutex);
  return fRetraces;
}

}  // namespace offscreen
}  // namespace standin
