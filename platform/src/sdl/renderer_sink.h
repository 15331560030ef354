// The pictures through an SDL renderer: the frame scanned out unscaled into
// a texture of its size, which the renderer scales into each place as it
// presents (filtered where smooth), the overlay drawn over it in the
// picture's coordinates. The way of a renderer on the GPU, and the last
// one where no other takes the window.
#ifndef QUORVANE_PLATFORM_SRC_SDL_RENDERER_SINK_H
#define QUORVANE_PLATFORM_SRC_SDL_RENDERER_SINK_H

#include <SDL.h>

#include "sdl/fps_overlay.h"
#include "sdl/picture_sink.h"

namespace standin::sdl {

class RendererSink : public PictureSink {
 public:
  // Draws with `renderer`, which it owns from now on; the overlay over the
  // pictures where `overlay` is not null.
  RendererSink(SDL_Window* window, SDL_Renderer* renderer, bool smooth, FpsOverlay* overlay);
  ~RendererSink() override;
  RendererSink(const RendererSink&) = delete;
  RendererSink& operator=(const RendererSink&) = delete;

  bool Size(int* width, int* height) override;
  bool Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) override;
  void ScannedOut() override;
  bool Present(const ShownPictures& shown) override;
  bool Scales() const override { return true; }

 private:
  bool FitTexture(int width, int height);

  SDL_Window* const fWindow;
  SDL_Renderer* const fRenderer;
  const bool fSmooth;
  FpsOverlay* const fOverlay;
  SDL_Texture* fTexture = nullptr;
  int fTextureWidth = 0;
  int fTextureHeight = 0;
  bool fLocked = false;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_RENDERER_SINK_H
