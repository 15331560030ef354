#include "sdl/window_surface_sink.h"

#include "sdl/window_size.h"

namespace standin::sdl {

namespace {

// Formats whose pixels the scan-out's opaque 0xFFRRGGBB is as it stands.
bool TakesScanOut(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

std::unique_ptr<WindowSurfaceSink> WindowSurfaceSink::For(SDL_Window* window) {
  // A window too large to hold has its surface made once it is smaller;
  // its pixels are the window's.
  Uint32 format = SDL_GetWindowPixelFormat(window);
  if (!WindowTooLargeToHold(window)) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    format = surface != nullptr ? surface->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN};
  }
  if (!TakesScanOut(format)) return nullptr;
  return std::unique_ptr<WindowSurfaceSink>(new WindowSurfaceSink(window));
}

bool WindowSurfaceSink::Size(int* width, int* height) {
  if (WindowTooLargeToHold(fWindow)) return false;
  fSurface = SDL_GetWindowSurface(fWindow);
  if (fSurface == nullptr || fSurface->w <= 0 || fSurface->h <= 0) return false;
  *width = fSurface->w;
  *height = fSurface->h;
  return true;
}

bool WindowSurfaceSink::Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) {
  // The window's pixels still hold the last pictures when nothing has
  // happened to the window since: the rows that stayed the same are neither
  // written nor sent again.
  const bool kept = fSurface->pixels == fKeptPixels;
  if (SDL_LockSurface(fSurface) != 0) return false;
  *surfaces = SinkSurfaces{std::vector<SDL_Surface*>(places.size(), fSurface), places, kept, 0};
  return true;
}

void WindowSurfaceSink::ScannedOut() {
  fKeptPixels = fSurface->pixels;
  SDL_UnlockSurface(fSurface);
}

bool WindowSurfaceSink::Present(const ShownPictures& shown) {
  const Uint32 black = SDL_MapRGB(fSurface->format, 0, 0, 0);
  if (shown.places.empty()) {
    SDL_FillRect(fSurface, nullptr, black);
    SDL_UpdateWindowSurface(fWindow);
    return false;
  }
  // The bars do not change from frame to frame: they are drawn and the
  // window system sent them once, and then what changed of the pictures
  // each frame.
  for (const SDL_Rect& bar : shown.bars) SDL_FillRect(fSurface, &bar, black);
  if (shown.whole || SDL_UpdateWindowSurfaceRects(fWindow, shown.changed.data(),
                                                  static_cast<int>(shown.changed.size())) != 0) {
    SDL_UpdateWindowSurface(fWindow);
  }
  return true;
}

}  // namespace standin::sdl
