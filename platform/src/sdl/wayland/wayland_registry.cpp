#include "sdl/wayland/wayland_outputs.h"

#include <algorithm>
#include <cstring>

namespace standin::sdl::outputs {

namespace {

// The versions bound: the events of each are the ones listened to below.
constexpr uint32_t kCompositorVersion = 4;  // damage in buffer pixels
constexpr uint32_t kOutputVersion = 2;      // scale and done
constexpr uint32_t kSeatVersion = 4;        // the keyboard's repeat info, nothing later
constexpr uint32_t kLayerShellVersion = 4;

// The registry's and the outputs' listeners, each for the events of the
// version bound.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  static_cast<OutputsSink*>(data)->OnGlobal(registry, name, interface, version);
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  static_cast<OutputsSink*>(data)->OnGlobalRemove(name);
}

void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                      const char*, const char*, int32_t) {}
void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                  int32_t refresh) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<Output*>(data);
  output->modeWidth = width;
  output->modeHeight = height;
  output->refresh = refresh;
}
void OnOutputDone(void* data, wl_output*) {
  auto* output = static_cast<Output*>(data);
  output->sink->OnOutputDone(output);
}
void OnOutputScale(void* data, wl_output*, int32_t factor) {
  static_cast<Output*>(data)->scale = std::max(1, factor);
}
const wl_output_listener kOutputListener{
    .geometry = OnOutputGeometry, .mode = OnOutputMode, .done = OnOutputDone,
    .scale = OnOutputScale, .name = nullptr, .description = nullptr};

}  // namespace

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

void OutputsSink::OnGlobal(wl_registry* registry, uint32_t name, const char* interface,
                           uint32_t version) {
  auto bind = [&](const wl_interface* which, uint32_t most) {
    return wl_registry_bind(registry, name, which, std::min(version, most));
  };
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && fCompositor == nullptr) {
    fCompositorVersion = std::min(version, kCompositorVersion);
    fCompositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && fShm == nullptr) {
    fShm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && fWmBase == nullptr) {
    fWmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(fWmBase, &kWmBaseListener, this);
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 &&
             fLayerShell == nullptr) {
    fLayerShell =
        static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && fSeat == nullptr) {
    fSeat = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
    wl_seat_add_listener(fSeat, &kSeatListener, this);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto output = std::make_unique<Output>();
    output->sink = this;
    output->name = name;
    output->output = static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion));
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    fOutputs.push_back(std::move(output));
  }
}

void OutputsSink::OnGlobalRemove(uint32_t name) {
  for (auto it = fOutputs.begin(); it != fOutputs.end(); ++it) {
    if ((*it)->name != name) continue;
    // Its surface goes with it; the others are laid out anew.
    DropOutput(it->get());
    fOutputs.erase(it);
    LayOut();
    return;
  }
}

void OutputsSink::OnOutputDone(Output* output) {
  // Its first description is complete: a surface of ours goes on it.
  if (output->surface == nullptr && !output->closed && fShown && fCompositor != nullptr)
    MakeSurface(output);
  // A new scale with the same size in the surface's coordinates: the
  // buffers are made at the new one.
  if (output->configured) LayOut();
}

void OutputsSink::DropOutput(Output* output) {
  DropSurface(output);
  if (output->output != nullptr) wl_output_destroy(output->output);
  output->output = nullptr;
}

void OutputsSink::LayOut() {
  int x = 0;
  fHeight = 0;
  bool moved = false;
  for (auto& output : fOutputs) {
    SDL_Rect at{0, 0, 0, 0};
    if (output->configured) {
      at = SDL_Rect{x, 0, output->width * output->scale, output->height * output->scale};
      x += at.w;
      fHeight = std::max(fHeight, at.h);
    }
    moved = moved || !SDL_RectEquals(&at, &output->at);
    output->at = at;
  }
  fWidth = x;
  // A picture's scaler is the place's, and the places are the outputs in
  // order: once one has come, gone or changed size, what a buffer holds is
  // no longer what its place's scaler last made, and it is drawn afresh.
  if (moved) {
    for (auto& output : fOutputs) {
      for (Buffer& buffer : output->buffers) buffer.layout.clear();
    }
  }
}

}  // namespace standin::sdl::outputs
