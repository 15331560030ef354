#include "backend/backend.h"

#include <atomic>
#include <cstdlib>

#include "backend/display_end.h"

namespace standin {

namespace {

std::atomic<BackendKind> gKind{BackendKind::kOffscreen};

}  // namespace

#ifndef QUORVANE_WITH_SDL
Backend* SdlBackend() { return nullptr; }

Backend* StartSdlBackend(const DesktopOptions& /*options*/, std::string* why) {
  *why = "this build has no desktop display";
  return nullptr;
}

void StopSdlBackend() {}
#endif

bool DesktopNamed() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

bool UseBackend(BackendKind kind, const DesktopOptions& options, std::string* why) {
  std::string reason;
  if (kind == BackendKind::kSdl && StartSdlBackend(options, &reason) == nullptr) {
    if (why != nullptr) *why = reason;
    gKind = BackendKind::kOffscreen;
    return false;
  }
  gKind = kind;
  return true;
}

BackendKind CurrentBackendKind() { return gKind; }

Backend& CurrentBackend() {
  if (gKind == BackendKind::kSdl) {
    if (Backend* sdl = SdlBackend()) return *sdl;
  }
  return OffscreenBackend();
}

void CloseBackend() {
  // Set before the stop, so that new CurrentBackend calls already go offscreen. The kept end is
  // forgotten last, which also drops one told during the stop.
  gKind = BackendKind::kOffscreen;
  StopSdlBackend();
  ForgetDisplayEnd();
}

void PressKeyAtRetrace(int64 retraces, int32 key, int8 byte) {
  CurrentBackend().PressKeyAtRetrace(retraces, key, byte);
}

}  // namespace standin
