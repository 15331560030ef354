#include "sdl/x11/x_shm_sink.h"

#include <string>

namespace standin::sdl {

namespace {

// Black in the window's own pixels, as SDL maps it into its surface.
Uint32 BlackOf(SDL_Window* window) {
  SDL_PixelFormat* format = SDL_AllocFormat(SDL_GetWindowPixelFormat(window));
  if (format == nullptr) return 0;
  const Uint32 black = SDL_MapRGB(format, 0, 0, 0);
  SDL_FreeFormat(format);
  return black;
}

}  // namespace

std::unique_ptr<PictureSink> XShmSink::For(SDL_Window* window) {
  std::unique_ptr<XShmSink> sink(new XShmSink(window));
  std::string unused;
  if (!sink->fPictures.Open(window, &unused)) return nullptr;
  return sink;
}

bool XShmSink::Size(int* width, int* height) {
  SDL_GetWindowSize(fWindow, width, height);
  return *width > 0 && *height > 0;
}

bool XShmSink::Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) {
  if (!fPictures.Fit(places)) return false;
  // Each image still holds its last picture once it has been put: images
  // are made anew only for new places, which are sent whole. Comparing the
  // rows costs nothing that shows beside the pass, paced or not.
  *surfaces = SinkSurfaces{{}, {}, true, 0};
  for (size_t i = 0; i < places.size(); ++i) {
    SDL_Surface* picture = fPictures.Picture(i);
    if (picture == nullptr) return false;
    surfaces->surfaces.push_back(picture);
    surfaces->at.push_back(SDL_Rect{0, 0, places[i].w, places[i].h});
  }
  return true;
}

bool XShmSink::Present(const ShownPictures& shown) {
  // The bars are drawn once; the pictures are put whole every frame, as
  // the effect changes every row of them.
  fPictures.Fill(shown.bars, BlackOf(fWindow));
  if (shown.places.empty()) return false;
  fPictures.Put();
  return true;
}

}  // namespace standin::sdl
