// The pictures in two buffers of the compositor's shared memory
// (wayland_shm_picture.h), a new one drawn only when the compositor has
// asked for it: the way of SDL's software renderer on Wayland, where SDL
// itself would draw through GL emulated on the processor. Each buffer
// keeps its own last picture; the compositor is told what differs from the
// one it shows.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_BUFFER_SINK_H
#define QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_BUFFER_SINK_H

#include <SDL.h>

#include <array>
#include <memory>

#include "sdl/picture_sink.h"
#include "sdl/wayland/wayland_shm_picture.h"

namespace standin::sdl {

class WaylandBufferSink : public PictureSink {
 public:
  // For an SDL window of the Wayland driver's; none where the compositor
  // has no shared memory for it.
  static std::unique_ptr<PictureSink> For(SDL_Window* window);

  bool Size(int* width, int* height) override;
  bool Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) override;
  bool Present(const ShownPictures& shown) override;
  int Buffers() const override { return 2; }
  bool WaitsForCompositor() override { return !fPicture->ReadyForFrame(); }
  void Hide() override;

 private:
  WaylandBufferSink(SDL_Window* window, std::unique_ptr<WaylandShmPicture> picture)
      : fWindow(window), fPicture(std::move(picture)) {}

  SDL_Window* const fWindow;
  // Its buffers go before the window's surface.
  std::unique_ptr<WaylandShmPicture> fPicture;
  // The window's size as Size last gave it.
  int fWidth = 0;
  int fHeight = 0;
  // Where the pictures are in each buffer: its bars are black around them.
  std::array<std::vector<SDL_Rect>, 2> fHeld;
  // A buffer taken for the scan-out, until it is handed over.
  bool fTaken = false;
  // The compositor was last handed all black, and nothing since.
  bool fBlackShown = false;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_BUFFER_SINK_H
