// The SDL backend as the rest of the stand-in reaches it.
#include <atomic>

#include "backend/backend.h"
#include "sdl/display.h"

namespace standin {

namespace {

// Never destroyed: window threads may still reach it while the process exits.
sdl::SdlDisplay& Display() {
  static auto* display = new sdl::SdlDisplay;
  return *display;
}

}  // namespace

Backend* SdlBackend() { return Display().Running() ? &Display() : nullptr; }

Backend* StartSdlBackend(const DesktopOptions& options, std::string* why) {
  return Display().Start(options, why) ? &Display() : nullptr;
}

void StopSdlBackend() { Display().Stop(); }

}  // namespace standin
