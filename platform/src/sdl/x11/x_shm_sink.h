// The pictures through MIT-SHM images of the X server's, one an image of
// the place's own size (x_shm_picture.h), the bars filled by the server:
// the way of SDL's software renderer on X11, where the server has MIT-SHM
// and the window's pixels are 32-bit RGB. The server may refuse the memory
// or the window may go at any frame: the sink has failed then, for good.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X11_X_SHM_SINK_H
#define QUORVANE_PLATFORM_SRC_SDL_X11_X_SHM_SINK_H

#include <SDL.h>

#include <memory>

#include "sdl/picture_sink.h"
#include "sdl/x11/x_shm_picture.h"

namespace standin::sdl {

class XShmSink : public PictureSink {
 public:
  // For an SDL window of the X11 driver's; none where MIT-SHM cannot put
  // pictures into it.
  static std::unique_ptr<PictureSink> For(SDL_Window* window);

  bool Size(int* width, int* height) override;
  bool Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) override;
  bool Present(const ShownPictures& shown) override;
  bool Failed() const override { return fPictures.Failed(); }

 private:
  explicit XShmSink(SDL_Window* window) : fWindow(window) {}

  SDL_Window* const fWindow;
  XShmPictures fPictures;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X11_X_SHM_SINK_H
