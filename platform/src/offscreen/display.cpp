/*
 * Stands in for a real screen by keeping in memory what a program does to it. Beeps, alerts,
 * retraces and card hooks are recorded under fMutex, while the screen stack and the planned key
 * presses are separate members. Each retrace wait moves the plan on and then lets the capture look
 * at the stack.
 */
#include "offscreen/display.h"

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

// The callback holds only this and reaches for fPlan when it is called, so the stack can be built
// with it before the plan exists.
OffscreenDisplay::OffscreenDisplay()
    : fStack([this](ScreenClient* client) { fPlan.BeforeConnection(client); }), fPlan(fStack) {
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
  // Runs parallel to fAlerts, entry for entry, so both lists must be extended and cleared
  // together.
  fAlertShortcuts.push_back(request.shortcuts);
  return 0;  // as if the first button was pressed
}

status_t OffscreenDisplay::WaitForRetrace(bigtime_t /*timeout*/) {
  {
    // The lock covers the count alone: std::mutex is not recursive, and code reached from the two
    // calls below can then use methods that lock it.
    std::lock_guard<std::mutex> guard(fMutex);
    ++fRetraces;
  }
  fPlan.Retrace();
  Capture().AtRetrace(fStack);
  return B_OK;
}

void OffscreenDisplay::PressKeyAtRetrace(int64 retraces, int32 key, int8 byte) {
  fPlan.Plan(retraces, key, byte);
}

// The card hooks are settings, not records, and stay as they are.
void OffscreenDisplay::ResetRecords() {
  std::lock_guard<std::mutex> guard(fMutex);
  fBeeps = 0;
  fRetraces = 0;
  fAlerts.clear();
  fAlertShortcuts.clear();
  fPlan.Reset();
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
