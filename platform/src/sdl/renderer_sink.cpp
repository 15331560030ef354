#include "sdl/renderer_sink.h"

#include <algorithm>

#include "sdl/window_size.h"

namespace standin::sdl {

RendererSink::RendererSink(SDL_Window* window, SDL_Renderer* renderer, bool smooth,
                           FpsOverlay* overlay)
    : fWindow(window), fRenderer(renderer), fSmooth(smooth), fOverlay(overlay) {}

RendererSink::~RendererSink() {
  if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
  if (fRenderer != nullptr) SDL_DestroyRenderer(fRenderer);
}

bool RendererSink::Size(int* width, int* height) {
  // Before the renderer is asked anything: SDL's software renderer takes
  // the window surface to tell its size.
  if (WindowTooLargeToHold(fWindow)) return false;
  SDL_GetRendererOutputSize(fRenderer, width, height);
  return true;
}

bool RendererSink::FitTexture(int width, int height) {
  if (fTexture != nullptr && fTextureWidth == width && fTextureHeight == height) return true;
  if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
  // The window's own format where it is 32-bit RGB, so that the copy into it
  // is a plain copy, and never blended: the scan-out's opaque 0xFFRRGGBB
  // suits either format.
  const Uint32 format = SDL_GetWindowPixelFormat(fWindow) == SDL_PIXELFORMAT_RGB888
                            ? SDL_PIXELFORMAT_RGB888
                            : SDL_PIXELFORMAT_ARGB8888;
  fTexture = SDL_CreateTexture(fRenderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (fTexture == nullptr) return false;
  SDL_SetTextureBlendMode(fTexture, SDL_BLENDMODE_NONE);
  // Filtered by the GPU as it scales; nearest, SDL's default, otherwise.
  if (fSmooth) SDL_SetTextureScaleMode(fTexture, SDL_ScaleModeLinear);
  fTextureWidth = width;
  fTextureHeight = height;
  return true;
}

bool RendererSink::Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) {
  // A texture's pixels go to the renderer on the way out of the lock, and
  // a GL renderer's drawable is then made the window's size.
  if (places.size() != 1 || !FitTexture(places[0].w, places[0].h)) return false;
  SDL_Surface* pixels = nullptr;
  if (SDL_LockTextureToSurface(fTexture, nullptr, &pixels) != 0) return false;
  fLocked = true;
  *surfaces = SinkSurfaces{{pixels}, {SDL_Rect{0, 0, places[0].w, places[0].h}}, false, 0};
  return true;
}

void RendererSink::ScannedOut() {
  if (fLocked) SDL_UnlockTexture(fTexture);
  fLocked = false;
}

bool RendererSink::Present(const ShownPictures& shown) {
  // A picture as large as the window covers all of it; clearing first would
  // cost a third of the scan-out again.
  const SDL_Rect whole{0, 0, shown.width, shown.height};
  if (shown.places.size() != 1 || !SDL_RectEquals(&shown.places[0], &whole)) {
    SDL_SetRenderDrawColor(fRenderer, 0, 0, 0, 255);
    SDL_RenderClear(fRenderer);  // the whole window, bars included
  }
  for (size_t i = 0; i < shown.places.size(); ++i) {
    const SDL_Rect& place = shown.places[i];
    const SDL_Rect& all = shown.pictures[i];
    SDL_RenderSetViewport(fRenderer, &place);
    // A picture that fills the place reaches past it: SDL clips it there.
    SDL_RenderCopy(fRenderer, fTexture, nullptr, &all);
    // Over the picture, in its coordinates, so that it scales with it: in
    // the corner of the part of it shown.
    if (fOverlay != nullptr) {
      const float scale =
          std::min(float(all.w) / fTextureWidth, float(all.h) / fTextureHeight);
      SDL_RenderSetScale(fRenderer, scale, scale);
      const int rows = place.h == all.h ? fTextureHeight : static_cast<int>(float(place.h) / scale);
      fOverlay->Draw(fRenderer, rows, shown.frames, FpsOverlay::Clock::now());
      SDL_RenderSetScale(fRenderer, 1, 1);
    }
  }
  SDL_RenderSetViewport(fRenderer, nullptr);
  SDL_RenderPresent(fRenderer);
  return true;
}

}  // namespace standin::sdl
