// What the window system tells the desktop display: keys, the window taken
// away and given back, and the ends that are the host's to answer (the
// window closed, the other program's window gone).
#include <AppDefs.h>

#include "backend/display_end.h"
#include "backend/key_message.h"
#include "sdl/key_map.h"
#include "sdl/display.h"
#include "sdl/wayland/wayland_loss.h"

namespace standin::sdl {

void SdlDisplay::PumpEvents() {
  fVideo->TakeOwnEvents();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (fViewWindows && fViewWindows->Handle(event)) continue;
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(event.key);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_QUIT:
        // SDL tells its connection to the compositor failing as a quit:
        // that is the display lost, not a window closed.
        EndIfWaylandDisplayFailed(fVideo->Window());
        // What closing means for the run is the host's to say, not ours.
        TellDisplayEnded(DisplayEnd::kWindowClosed);
        break;
      default:
        break;
    }
  }
  // An X error kept while SDL handled the events is looked into first: a
  // window's going that it came of has then been learnt.
  fWatch->LookIntoKeptError();
  if (fViewWindows) fViewWindows->TellLosses();
  if (fVideo->TakeLoss()) TellDisplayEnded(DisplayEnd::kForeignWindowGone);
}

void SdlDisplay::HandleKey(const SDL_KeyboardEvent& event) {
  const bool down = event.type == SDL_KEYDOWN;
  const PlatformKey key =
      PlatformKeyFor(event.keysym.scancode, event.keysym.sym, event.keysym.mod, down);
  if (!key.known) return;
  // The platform repeats the keys that type, not the modifiers.
  if (event.repeat != 0 && key.what == B_UNMAPPED_KEY_DOWN) return;
  fKeys.Send(KeyMessage(key.what, key.key, key.byte));
}

void SdlDisplay::HandleWindowEvent(const SDL_WindowEvent& event) {
  if (event.windowID != fVideo->WindowId()) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // What the window showed is gone, bars and all: send it whole again.
      fVideo->Invalidate();
      break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      // Hidden by the user or the window system, not by us: the display is
      // taken away with the window.
      // A foreign window's owner maps it as it likes; the run goes on.
      if (fVideo->Shown() && !fVideo->Foreign()) fStack.TakeAway(false);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
      fVideo->Invalidate();
      fStack.GiveBack(false);  // nothing happens when nothing was away
      fPeriod = RefreshPeriod();
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      fPeriod = RefreshPeriod();
      break;
    default:
      break;
  }
}

}  // namespace standin::sdl
