#include "sdl/wayland/wayland_buffer_sink.h"

#include <utility>

namespace standin::sdl {

std::unique_ptr<PictureSink> WaylandBufferSink::For(SDL_Window* window) {
  std::unique_ptr<WaylandShmPicture> picture = WaylandShmPicture::ForWindow(window);
  if (!picture) return nullptr;
  return std::unique_ptr<WaylandBufferSink>(new WaylandBufferSink(window, std::move(picture)));
}

bool WaylandBufferSink::Size(int* width, int* height) {
  // A buffer taken for the scan-out is handed over at the size it was taken
  // at, and the compositor was ready for it then.
  if (fTaken) {
    *width = fWidth;
    *height = fHeight;
    return true;
  }
  // The compositor has not shown the last picture yet, or holds both
  // buffers: a frame drawn now would never be seen.
  if (!fPicture->ReadyForFrame()) return false;
  SDL_GetWindowSize(fWindow, &fWidth, &fHeight);
  *width = fWidth;
  *height = fHeight;
  return true;
}

bool WaylandBufferSink::Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) {
  int number = 0;
  bool fresh = false;
  fTaken = false;
  SDL_Surface* target = fPicture->TakeBuffer(fWidth, fHeight, &number, &fresh);
  if (target == nullptr) return false;
  fTaken = true;
  std::vector<SDL_Rect>& held = fHeld[number];
  // The bars are drawn once a buffer, when the pictures move (a new
  // buffer's pixels are transparent, not opaque black).
  const bool kept = !fresh && SamePlaces(held, places);
  if (!kept) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  held = places;
  *surfaces = SinkSurfaces{std::vector<SDL_Surface*>(places.size(), target), places, kept, number};
  return true;
}

bool WaylandBufferSink::Present(const ShownPictures& shown) {
  if (shown.places.empty()) {
    // No frame to show: black, handed over once.
    if (fBlackShown) return false;
    int number = 0;
    bool fresh = false;
    SDL_Surface* target = fPicture->TakeBuffer(shown.width, shown.height, &number, &fresh);
    if (target == nullptr) return false;
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    fHeld[number].clear();
    fBlackShown = true;
    fPicture->Commit({SDL_Rect{0, 0, shown.width, shown.height}});
    return false;
  }
  if (!fTaken) return false;
  fTaken = false;
  fBlackShown = false;
  fPicture->Commit(shown.changed);
  return true;
}

void WaylandBufferSink::Hide() {
  fPicture->Forget();
  // Its buffers are gone: the next picture is laid out anew.
  fHeld = {};
  fTaken = false;
  fBlackShown = false;
}

}  // namespace standin::sdl
