#include "sdl/wayland/wayland_loss.h"

// SDL's window information without its X11 part, as in wayland_shm_picture.cpp.
#include <SDL.h>
#undef SDL_VIDEO_DRIVER_X11
#include <SDL_syswm.h>

#include <wayland-client.h>

#include <cerrno>
#include <cstdio>

#include "backend/display_end.h"

namespace standin::sdl {

void EndOnWaylandTrouble(wl_display* display) {
  const wl_interface* interface = nullptr;
  uint32_t id = 0;
  const uint32_t code =
      wl_display_get_error(display) == EPROTO ? wl_display_get_protocol_error(display, &interface, &id) : 0;
  // An error the compositor posted on one of our objects; one of the
  // library's own (a message it could not read) names none.
  if (interface != nullptr) {
    char line[256];
    std::snprintf(line, sizeof line, "the Wayland display %s refused a request (%s@%u, error %u)",
                  WaylandDisplayName().c_str(), interface->name, id, code);
    TellDisplayFault(line);
  }
  TellDisplayFault(LostWaylandDisplay());
}

void EndIfWaylandDisplayFailed(SDL_Window* window) {
  if (window == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
  if (wl_display_get_error(info.info.wl.display) != 0) EndOnWaylandTrouble(info.info.wl.display);
}

}  // namespace standin::sdl
