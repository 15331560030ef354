// The ways of putting a window's pictures on the screen, in the order they
// are preferred, and the one taken: chosen once when the window is made,
// and, where the one taken fails for good, the next on the list that takes
// the window, here and nowhere else. The order:
//  0. for a full screen on Wayland, before any window is made: surfaces of
//     the saver's own on every output, on a connection of its own, where
//     SDL makes no window at all;
//  1. Wayland buffers of the compositor's shared memory, where the pictures
//     are the processor's to make (no renderer would be more than GL
//     emulated there);
//  2. MIT-SHM images of the X server's, likewise;
//  3. a renderer on the GPU with a texture;
//  4. SDL's window surface, where it holds 32-bit RGB;
// and, where none of them takes the window, SDL's software renderer.
// Used on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_PICTURE_SINKS_H
#define QUORVANE_PLATFORM_SRC_SDL_PICTURE_SINKS_H

#include <SDL.h>

#include <memory>
#include <string>

#include "sdl/fps_overlay.h"
#include "sdl/picture_sink.h"

namespace standin::sdl {

class PictureSinks {
 public:
  // What the ways are chosen for.
  struct Window {
    SDL_Window* window = nullptr;
    // Another program's window, which SDL only draws into.
    bool foreign = false;
    bool smooth = false;
    // The overlay, for a way that draws it itself; null without one.
    FpsOverlay* overlay = nullptr;
  };

  PictureSinks() = default;
  ~PictureSinks();
  PictureSinks(const PictureSinks&) = delete;
  PictureSinks& operator=(const PictureSinks&) = delete;

  // The first way on the list that takes the window, once the renderer is
  // chosen (renderer_choice.h); false, with SDL's reason in *why, where no
  // way can draw into it.
  bool Make(const Window& window, std::string* why);
  // For a full screen on Wayland, before any window is made: the way of
  // the saver's own surfaces, if it takes the desktop; false where it does
  // not, and a window is made for the other ways.
  bool MakeWithoutWindow(const Window& window);
  // The way taken; Make first.
  PictureSink& Sink() { return *fSink; }
  // The way taken has failed: the next one on the list that takes the
  // window from now on.
  void TakeNext();

 private:
  enum class Way { kWaylandBuffers, kXShmImages, kRenderer, kWindowSurface };
  // The first way from the list's `from`-th on that takes the window,
  // else SDL's software renderer; false with *why where there is none.
  // `making`: the window is being made, and a renderer may be made for it.
  bool TakeFrom(size_t from, bool making, std::string* why);
  std::unique_ptr<PictureSink> Take(Way way, bool making, std::string* why);
  void DropRenderer();

  Window fWindow;
  // SDL's renderer for the window until a way takes it, or takes the
  // window from it.
  SDL_Renderer* fRenderer = nullptr;
  std::unique_ptr<PictureSink> fSink;
  size_t fNext = 0;  // where on the list the next way is
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_PICTURE_SINKS_H
