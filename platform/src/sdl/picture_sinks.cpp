#include "sdl/picture_sinks.h"

#include <iterator>

#include "sdl/renderer_choice.h"
#include "sdl/renderer_sink.h"
#include "sdl/wayland/wayland_buffer_sink.h"
#include "sdl/wayland/wayland_outputs_sink.h"
#include "sdl/window_surface_sink.h"
#include "sdl/x11/x_shm_sink.h"

namespace standin::sdl {

namespace {

std::string CannotDraw() { return std::string("SDL cannot draw into its window: ") + SDL_GetError(); }

}  // namespace

PictureSinks::~PictureSinks() {
  fSink.reset();
  DropRenderer();
}

void PictureSinks::DropRenderer() {
  if (fRenderer != nullptr) SDL_DestroyRenderer(fRenderer);
  fRenderer = nullptr;
}

bool PictureSinks::Make(const Window& window, std::string* why) {
  fWindow = window;
  // Where the probe left the renderer open, a renderer is made first: GL
  // may be found emulated in this process, and the software renderer named
  // then, which the window systems' shared memory takes in its place.
  // Software asked for from the start needs no renderer on Wayland, which
  // would only be GL, nor on X11 where the pictures go through MIT-SHM: a
  // renderer would make SDL's window surface, an image the size of the
  // window that then goes unused.
  if (!SoftwareWanted()) {
    fRenderer = MakeRenderer(window.window);
    if (fRenderer == nullptr) {
      *why = CannotDraw();
      return false;
    }
  }
  return TakeFrom(0, true, why);
}

bool PictureSinks::MakeWithoutWindow(const Window& window) {
  fWindow = window;
  fSink = ConnectWaylandOutputs();
  // It never fails over to a way that needs a window: its connection's
  // loss ends the run.
  fNext = 0;
  return fSink != nullptr;
}

void PictureSinks::TakeNext() {
  // With no window there is no next way.
  if (fWindow.window == nullptr) return;
  fSink.reset();
  std::string unused;
  TakeFrom(fNext, false, &unused);
}

bool PictureSinks::TakeFrom(size_t from, bool making, std::string* why) {
  constexpr Way kOrder[] = {Way::kWaylandBuffers, Way::kXShmImages, Way::kRenderer,
                            Way::kWindowSurface};
  for (size_t i = from; i < std::size(kOrder); ++i) {
    fSink = Take(kOrder[i], making, why);
    if (!why->empty()) return false;
    if (fSink != nullptr) {
      fNext = i + 1;
      return true;
    }
  }
  fNext = std::size(kOrder);
  if (fRenderer == nullptr) fRenderer = SDL_CreateRenderer(fWindow.window, -1, 0);
  if (fRenderer == nullptr && making) {
    *why = CannotDraw();
    return false;
  }
  // Once running, a window that nothing can draw into any more shows
  // nothing: SDL's calls only fail without a renderer.
  fSink = std::make_unique<RendererSink>(fWindow.window, fRenderer, fWindow.smooth,
                                         fWindow.overlay);
  fRenderer = nullptr;
  return true;
}

std::unique_ptr<PictureSink> PictureSinks::Take(Way way, bool making, std::string* why) {
  // The pictures are the processor's to make: SDL's software renderer is
  // asked for, or is what SDL made.
  const bool software = SoftwareWanted() || (fRenderer != nullptr && IsSoftware(fRenderer));
  std::unique_ptr<PictureSink> sink;
  switch (way) {
    case Way::kWaylandBuffers:
      // SDL falls back to GL for a software renderer on Wayland: only one
      // asked for is known to be one.
      if (SoftwareWanted() && !fWindow.foreign) sink = WaylandBufferSink::For(fWindow.window);
      break;
    case Way::kXShmImages:
      if (software) sink = XShmSink::For(fWindow.window);
      break;
    case Way::kRenderer:
      if (fRenderer == nullptr && making) {
        fRenderer = MakeRenderer(fWindow.window);
        if (fRenderer == nullptr) *why = CannotDraw();
      }
      if (fRenderer != nullptr && !IsSoftware(fRenderer)) {
        sink = std::make_unique<RendererSink>(fWindow.window, fRenderer, fWindow.smooth,
                                              fWindow.overlay);
        fRenderer = nullptr;
      }
      return sink;
    case Way::kWindowSurface:
      // The software renderer draws into this same surface; without it the
      // scan-out lands there straight, with no texture and no copy of it.
      DropRenderer();
      return WindowSurfaceSink::For(fWindow.window);
  }
  // Nothing of SDL's draws into the window while the shared memory lasts;
  // should it fail, SDL's window surface is made then.
  if (sink != nullptr) DropRenderer();
  return sink;
}

}  // namespace standin::sdl
