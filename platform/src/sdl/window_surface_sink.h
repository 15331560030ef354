// The pictures straight into SDL's window surface, scaled on the way in:
// no texture and no copy of it. On X11 the surface is an image of the
// window system's (SDL's framebuffer), of the window's size, of which only
// the rows that changed are sent. The way of SDL's software renderer where
// no shared memory of the window system's takes the window.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WINDOW_SURFACE_SINK_H
#define QUORVANE_PLATFORM_SRC_SDL_WINDOW_SURFACE_SINK_H

#include <SDL.h>

#include <memory>

#include "sdl/picture_sink.h"

namespace standin::sdl {

class WindowSurfaceSink : public PictureSink {
 public:
  // For the window, where its surface holds 32-bit RGB; none elsewhere.
  static std::unique_ptr<WindowSurfaceSink> For(SDL_Window* window);

  bool Size(int* width, int* height) override;
  bool Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) override;
  void ScannedOut() override;
  bool Present(const ShownPictures& shown) override;

 private:
  explicit WindowSurfaceSink(SDL_Window* window) : fWindow(window) {}

  SDL_Window* const fWindow;
  // Asked anew every time: a resized window has a new one.
  SDL_Surface* fSurface = nullptr;
  // The pixels the pictures were last scanned out into.
  const void* fKeptPixels = nullptr;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_WINDOW_SURFACE_SINK_H
