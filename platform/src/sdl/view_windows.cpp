#include "sdl/view_windows.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <algorithm>

#include "backend/key_message.h"
#include "sdl/key_map.h"
#include "sdl/x11/x_screen.h"

namespace standin::sdl {

ViewWindows::~ViewWindows() {
  for (Shown& shown : fShown) Destroy(shown);
}

void ViewWindows::Destroy(Shown& shown) {
  if (shown.xWindow != 0) fWatch->Release(shown.xWindow);
  SDL_DestroyWindow(shown.window);
}

ViewWindows::Shown* ViewWindows::Find(ViewWindowClient* client) {
  for (Shown& shown : fShown) {
    if (shown.client == client) return &shown;
  }
  return nullptr;
}

ViewWindows::Shown* ViewWindows::FindWindow(Uint32 windowId) {
  for (Shown& shown : fShown) {
    if (SDL_GetWindowID(shown.window) == windowId) return &shown;
  }
  return nullptr;
}

void ViewWindows::Open(ViewWindowClient* client) {
  if (Find(client) != nullptr) return;
  // Closing the last of these windows is the window's own business, not
  // the end of the display.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  Shown shown;
  shown.client = client;
  shown.window = SDL_CreateWindow(client->Title().c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, std::max(client->Width(), 1),
                                  std::max(client->Height(), 1), SDL_WINDOW_HIDDEN);
  if (shown.window == nullptr) return;
  CentreOnFirstMonitor(shown.window);
  SDL_ShowWindow(shown.window);
  // Others may destroy it too.
  shown.xWindow = XWindowOf(shown.window);
  fWatch->Watch(shown.xWindow, false);
  fShown.push_back(std::move(shown));
  // The full-screen display hides the pointer; a panel needs it.
  SDL_ShowCursor(SDL_ENABLE);
}

void ViewWindows::Close(ViewWindowClient* client) {
  auto at = std::find_if(fShown.begin(), fShown.end(),
                         [client](const Shown& shown) { return shown.client == client; });
  if (at == fShown.end()) return;
  Destroy(*at);
  fShown.erase(at);
  if (fShown.empty()) SDL_ShowCursor(SDL_DISABLE);
}

void ViewWindows::Present(ViewWindowClient* client, std::vector<uint32> pixels, int width,
                          int height) {
  Shown* shown = Find(client);
  if (shown == nullptr) return;
  // The picture is kept, not just drawn, so that an expose event can repaint it without asking the
  // client. It must hold width x height pixels, since Blit trusts those sizes.
  shown->pixels = std::move(pixels);
  shown->width = width;
  shown->height = height;
  Blit(*shown);
}

void ViewWindows::FollowRemaking(Shown& shown) {
  const unsigned long now = XWindowOf(shown.window);
  if (now == shown.xWindow) return;
  if (shown.xWindow != 0) fWatch->Release(shown.xWindow);
  shown.xWindow = now;
  fWatch->Watch(shown.xWindow, false);
}

void ViewWindows::Blit(Shown& shown) {
  if (shown.pixels.empty() || shown.gone) return;
  SDL_Surface* target = SDL_GetWindowSurface(shown.window);
  // Where SDL keeps a window's pixels in a texture (unless
  // SDL_FRAMEBUFFER_ACCELERATION is off), the window's first surface makes a
  // renderer for it, and one of GL's destroys the X window and makes it anew
  // with GL's flag: SDL's own doing, before its DestroyNotify is taken.
  FollowRemaking(shown);
  if (target == nullptr) return;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      shown.pixels.data(), shown.width, shown.height, 32, shown.width * 4,
      SDL_PIXELFORMAT_RGB888);
  if (picture == nullptr) return;
  SDL_BlitSurface(picture, nullptr, target, nullptr);
  SDL_FreeSurface(picture);
  SDL_UpdateWindowSurface(shown.window);
}

void ViewWindows::HandleMouse(Shown& shown, uint32 what, int x, int y, Uint32 buttons) {
  BMessage message(what);
  message.AddFloat("x", static_cast<float>(x));
  message.AddFloat("y", static_cast<float>(y));
  message.AddInt32("buttons", static_cast<int32>(buttons));
  shown.client->Deliver(message);
}

void ViewWindows::HandleKey(Shown& shown, const SDL_KeyboardEvent& key) {
  const PlatformKey platform = PlatformKeyFor(key.keysym.scancode, key.keysym.sym, key.keysym.mod,
                                              key.type == SDL_KEYDOWN);
  // Releases and keys without a platform equivalent stop here, though Handle still reports their
  // events as taken.
  if (!platform.known || platform.what != B_KEY_DOWN) return;
  BMessage message = KeyMessage(platform.what, platform.key, platform.byte);
  // Shift is the only modifier passed on; Ctrl+Shift arrives as B_SHIFT_KEY alone.
  message.AddInt32("modifiers", (key.keysym.mod & KMOD_SHIFT) != 0 ? int32(B_SHIFT_KEY) : 0);
  shown.client->Deliver(message);
}

void ViewWindows::TellGone(Shown& shown) {
  // One destruction can show up both as an X error and as a DestroyNotify; the flag lets only the
  // first of them send the quit request.
  if (shown.gone) return;
  shown.gone = true;
  shown.client->Deliver(BMessage(B_QUIT_REQUESTED));
}

void ViewWindows::TellLosses() {
  for (Shown& shown : fShown) {
    if (shown.xWindow != 0 && fWatch->TakeLoss(shown.xWindow)) TellGone(shown);
  }
}

bool ViewWindows::Handle(const SDL_Event& event) {
  Shown* shown = nullptr;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      shown = FindWindow(event.button.windowID);
      if (shown != nullptr && event.button.button == SDL_BUTTON_LEFT) {
        HandleMouse(*shown, event.type == SDL_MOUSEBUTTONDOWN ? B_MOUSE_DOWN : B_MOUSE_UP,
                    event.button.x, event.button.y, SDL_GetMouseState(nullptr, nullptr));
      }
      break;
    case SDL_MOUSEMOTION:
      shown = FindWindow(event.motion.windowID);
      if (shown != nullptr) {
        HandleMouse(*shown, B_MOUSE_MOVED, event.motion.x, event.motion.y, event.motion.state);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      shown = FindWindow(event.key.windowID);
      if (shown != nullptr) HandleKey(*shown, event.key);
      break;
    case SDL_WINDOWEVENT:
      shown = FindWindow(event.window.windowID);
      if (shown == nullptr) break;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        shown->client->Deliver(BMessage(B_QUIT_REQUESTED));
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Blit(*shown);
      }
      break;
    default:
      break;
  }
  return shown != nullptr;
}

}  // namespace standin::sdl
