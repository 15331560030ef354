#include "sdl/wayland/wayland_outputs_sink.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "sdl/wayland/wayland_outputs.h"

namespace standin::sdl::outputs {

namespace {

// Black around `place` in a buffer of width x height.
void FillBars(SDL_Surface* target, const SDL_Rect& place) {
  const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, target->w, place.y},
      {0, place.y + place.h, target->w, target->h - place.y - place.h},
      {0, place.y, place.x, place.h},
      {place.x + place.w, place.y, target->w - place.x - place.w, place.h},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
  }
}

void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  auto* output = static_cast<Output*>(data);
  wl_callback_destroy(callback);
  output->frame = nullptr;
  output->sink->OnFrame(output);
}
const wl_callback_listener kFrameListener{OnFrameDone};

}  // namespace

void OutputsSink::OnFrame(Output* output) { output->frameAsked = true; }

bool OutputsSink::Size(int* width, int* height) {
  fShown = true;
  if (fWidth <= 0 || fHeight <= 0) {
    TakeEvents();
    if (fWidth <= 0 || fHeight <= 0) return false;
  }
  *width = fWidth;
  *height = fHeight;
  return true;
}

bool OutputsSink::Heads(std::vector<SDL_Rect>* heads) {
  heads->clear();
  for (const auto& output : fOutputs) {
    if (output->configured) heads->push_back(output->at);
  }
  return true;
}

int OutputsSink::RefreshRate() {
  // The fastest output's: the compositor's frames pace each one.
  int most = 0;
  for (const auto& output : fOutputs) most = std::max(most, output->refresh);
  return (most + 500) / 1000;
}

bool OutputsSink::Ready(const Output& output) {
  if (!output.configured || output.surface == nullptr || !output.frameAsked) return false;
  return !output.buffers[0].held || !output.buffers[1].held;
}

bool OutputsSink::WaitsForCompositor() {
  TakeEvents();
  for (const auto& output : fOutputs) {
    if (Ready(*output)) return false;
  }
  return true;
}

bool OutputsSink::Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) {
  *surfaces = SinkSurfaces{};
  surfaces->kept = true;
  for (auto& output : fOutputs) output->taken = -1;
  bool any = false;
  for (const SDL_Rect& place : places) {
    Output* on = nullptr;
    for (auto& output : fOutputs) {
      const SDL_Rect& at = output->at;
      if (output->configured && place.x >= at.x && place.x + place.w <= at.x + at.w &&
          place.y >= at.y && place.y + place.h <= at.y + at.h)
        on = output.get();
    }
    SDL_Surface* target = nullptr;
    SDL_Rect local{0, 0, 0, 0};
    int number = 0;
    // An output the compositor has not asked a frame of is not drawn:
    // unshown, it costs nothing.
    if (on != nullptr && on->taken < 0 && Ready(*on) && (target = TakeBuffer(on)) != nullptr) {
      local = SDL_Rect{place.x - on->at.x, place.y - on->at.y, place.w, place.h};
      Buffer& buffer = on->buffers[on->taken];
      const std::vector<SDL_Rect> layout{local};
      // The bars are drawn once a buffer, when the picture moves. A new
      // buffer is all 0, black in a format without alpha, and its bars are
      // left untouched: memory that is never written is never resident.
      if (on->fresh || !SamePlaces(buffer.layout, layout)) {
        if (!on->fresh) FillBars(target, local);
        buffer.layout = layout;
        surfaces->kept = false;
      }
      number = on->taken;
      any = true;
    }
    surfaces->surfaces.push_back(target);
    surfaces->at.push_back(local);
    surfaces->buffers.push_back(number);
  }
  if (!any) return false;
  // What goes unshown this frame is behind the frame sent.
  for (auto& output : fOutputs) {
    if (output->taken < 0) output->behind = true;
  }
  return true;
}

void OutputsSink::Commit(Output* output, const std::vector<SDL_Rect>& damage) {
  Buffer& buffer = output->buffers[output->taken];
  output->taken = -1;
  wl_surface* surface = output->surface;
  wl_surface_attach(surface, buffer.buffer, 0, 0);
  if (fCompositorVersion >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION &&
      output->committedScale != output->scale) {
    wl_surface_set_buffer_scale(surface, output->scale);
    output->committedScale = output->scale;
  }
  // Every pixel is opaque: the compositor need draw nothing beneath.
  if (output->opaqueWidth != buffer.width || output->opaqueHeight != buffer.height) {
    wl_region* opaque = wl_compositor_create_region(fCompositor);
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
    output->opaqueWidth = buffer.width;
    output->opaqueHeight = buffer.height;
  }
  const bool inBuffer = fCompositorVersion >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const SDL_Rect& rect : damage) {
    if (inBuffer) {
      wl_surface_damage_buffer(surface, rect.x, rect.y, rect.w, rect.h);
    } else {
      // Surface coordinates, rounded out.
      const int scale = output->scale;
      wl_surface_damage(surface, rect.x / scale, rect.y / scale, (rect.w + 2 * scale - 1) / scale,
                        (rect.h + 2 * scale - 1) / scale);
    }
  }
  if (output->frame != nullptr) wl_callback_destroy(output->frame);
  output->frame = wl_surface_frame(surface);
  wl_callback_add_listener(output->frame, &kFrameListener, output);
  output->frameAsked = false;
  buffer.held = true;
  wl_surface_commit(surface);
}

bool OutputsSink::Present(const ShownPictures& shown) {
  if (shown.places.empty()) {
    // No frame to show: black, handed over once on each output.
    for (auto& output : fOutputs) {
      output->taken = -1;
      if (output->blackShown || !Ready(*output)) continue;
      SDL_Surface* target = TakeBuffer(output.get());
      if (target == nullptr) continue;
      if (!output->fresh) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      output->buffers[output->taken].layout.clear();
      output->blackShown = true;
      output->behind = true;
      Commit(output.get(), {SDL_Rect{0, 0, output->at.w, output->at.h}});
    }
    if (wl_display_flush(fDisplay) < 0 && errno != EAGAIN) Lost();
    return false;
  }
  bool any = false;
  std::vector<SDL_Rect> damage;
  for (auto& output : fOutputs) {
    if (output->taken < 0) continue;
    damage.clear();
    const SDL_Rect& at = output->at;
    if (output->behind || output->fresh || output->blackShown) {
      // What the compositor shows is not the frame the changes are from.
      damage.push_back(SDL_Rect{0, 0, at.w, at.h});
    } else {
      for (const SDL_Rect& rect : shown.changed) {
        SDL_Rect part;
        if (SDL_IntersectRect(&rect, &at, &part))
          damage.push_back(SDL_Rect{part.x - at.x, part.y - at.y, part.w, part.h});
      }
    }
    output->behind = false;
    output->blackShown = false;
    Commit(output.get(), damage);
    any = true;
  }
  if (wl_display_flush(fDisplay) < 0 && errno != EAGAIN) Lost();
  return any;
}

void OutputsSink::Hide() {
  // The surfaces go, and the desktop shows; they come again with the next
  // picture.
  fShown = false;
  for (auto& output : fOutputs) DropSurface(output.get());
  LayOut();
  if (wl_display_flush(fDisplay) < 0 && errno != EAGAIN) Lost();
}

}  // namespace standin::sdl::outputs

namespace standin::sdl {

std::unique_ptr<PictureSink> ConnectWaylandOutputs() {
  auto sink = std::make_unique<outputs::OutputsSink>();
  if (!sink->Connect()) return nullptr;
  return sink;
}

}  // namespace standin::sdl
