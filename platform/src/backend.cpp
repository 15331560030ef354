/*
 * Keeps the chosen display kind in one atomic and turns it into a backend at each CurrentBackend
 * call, so a new choice counts from the next call on. SDL gives way to offscreen where SdlBackend
 * answers null.
 */
#include "backend.h"

#include <standin/Backend.h>

#include <atomic>
#include <cstdio>

namespace standin {

namespace {

std::atomic<BackendKind> gKind{BackendKind::kOffscreen};

}  // namespace

#ifndef QUORVANE_WITH_SDL
Backend* SdlBackend() { return nullptr; }
#endif

void UseBackend(BackendKind kind) {
  if (kind == BackendKind::kSdl && SdlBackend() == nullptr) {
    std::fprintf(stderr, "quorvane: no SDL display in this build; drawing offscreen\n");
    kind = BackendKind::kOffscreen;
  }
  gKind = kind;
}

BackendKind CurrentBackendKind() { return gKind; }

Backend& CurrentBackend() {
  if (gKind == BackendKind::kSdl) {
    if (Backend* sdl = SdlBackend()) return *sdl;
  }
  return OffscreenBackend();
}

}  // namespace standin
