#include "sdl/wayland/wayland_outputs.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "backend/display_end.h"

namespace standin::sdl::outputs {

namespace {

std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

}  // namespace

OutputsSink::~OutputsSink() {
  for (auto& output : fOutputs) DropOutput(output.get());
  fOutputs.clear();
  if (fPointer != nullptr) wl_pointer_destroy(fPointer);
  if (fKeyboard.keyboard != nullptr) wl_keyboard_destroy(fKeyboard.keyboard);
  if (fKeyboard.state != nullptr) xkb_state_unref(fKeyboard.state);
  if (fKeyboard.keymap != nullptr) xkb_keymap_unref(fKeyboard.keymap);
  if (fKeyboard.context != nullptr) xkb_context_unref(fKeyboard.context);
  if (fSeat != nullptr) wl_seat_destroy(fSeat);
  if (fLayerShell != nullptr) zwlr_layer_shell_v1_destroy(fLayerShell);
  if (fWmBase != nullptr) xdg_wm_base_destroy(fWmBase);
  if (fShm != nullptr) wl_shm_destroy(fShm);
  if (fCompositor != nullptr) wl_compositor_destroy(fCompositor);
  if (fRegistry != nullptr) wl_registry_destroy(fRegistry);
  if (fDisplay != nullptr) {
    // The surfaces go before the run's end is told: the desktop is back.
    wl_display_flush(fDisplay);
    wl_display_disconnect(fDisplay);
  }
}

bool OutputsSink::Connect() {
  fDisplay = wl_display_connect(nullptr);
  if (fDisplay == nullptr) return false;
  fRegistry = wl_display_get_registry(fDisplay);
  if (fRegistry == nullptr) return false;
  wl_registry_add_listener(fRegistry, &kRegistryListener, this);
  // The globals, then what each output and the seat say of themselves.
  if (wl_display_roundtrip(fDisplay) < 0) return false;
  if (fCompositor == nullptr || fShm == nullptr || (fLayerShell == nullptr && fWmBase == nullptr))
    return false;
  if (wl_display_roundtrip(fDisplay) < 0) return false;
  return true;
}

void OutputsSink::Lost() {
  TellDisplayFault("lost the connection to the Wayland display " + DisplayName());
}

void OutputsSink::Dispatch() {
  // Whatever is queued first, then what has come on the socket, without
  // waiting. Each call that fails means the connection has: its error
  // stays, and every later call fails at once.
  while (wl_display_prepare_read(fDisplay) != 0) {
    if (wl_display_dispatch_pending(fDisplay) < 0) Lost();
  }
  if (wl_display_flush(fDisplay) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(fDisplay);
    Lost();
  }
  pollfd ready{wl_display_get_fd(fDisplay), POLLIN, 0};
  if (poll(&ready, 1, 0) > 0) {
    // A hung-up socket reads as an error here.
    if (wl_display_read_events(fDisplay) < 0) Lost();
  } else {
    wl_display_cancel_read(fDisplay);
  }
  if (wl_display_dispatch_pending(fDisplay) < 0) Lost();
}

void OutputsSink::TakeEvents() {
  Dispatch();
  // An output whose surface went with a hide, or that came while hidden.
  if (!fShown) return;
  for (auto& output : fOutputs) {
    if (output->surface == nullptr && !output->closed && output->modeWidth > 0) MakeSurface(output.get());
  }
}

}  // namespace standin::sdl::outputs
