#include "sdl/wayland/wayland_outputs.h"

namespace standin::sdl::outputs {

namespace {

// What a surface of the saver's is called in the layer shell's terms.
constexpr const char* kNamespace = "quorvane";
constexpr const char* kTitle = "Quorvane";

// The shells' listeners, each for the events of the version bound.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

void OnXdgSurfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
}
const xdg_surface_listener kXdgSurfaceListener{OnXdgSurfaceConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  auto* output = static_cast<Output*>(data);
  output->sink->OnSurfaceSize(output, width, height);
}
void OnToplevelClose(void*, xdg_toplevel*) {
  // Closed by the user (a compositor's key for it): as SDL tells its own
  // window's closing, which the host answers.
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}
const xdg_toplevel_listener kToplevelListener{.configure = OnToplevelConfigure,
                                              .close = OnToplevelClose,
                                              .configure_bounds = nullptr,
                                              .wm_capabilities = nullptr};

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                      uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  auto* output = static_cast<Output*>(data);
  output->sink->OnSurfaceSize(output, static_cast<int>(width), static_cast<int>(height));
}
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  auto* output = static_cast<Output*>(data);
  output->sink->OnClosed(output);
}
const zwlr_layer_surface_v1_listener kLayerListener{OnLayerConfigure, OnLayerClosed};

}  // namespace

const xdg_wm_base_listener kWmBaseListener{OnPing};

void OutputsSink::MakeSurface(Output* output) {
  output->surface = wl_compositor_create_surface(fCompositor);
  if (output->surface == nullptr) return;
  output->configured = false;
  output->frameAsked = true;
  output->behind = true;
  output->committedScale = 1;
  output->opaqueWidth = output->opaqueHeight = 0;
  if (fLayerShell != nullptr) {
    // Over everything, panels and the locker's own layer too, all of the
    // output, moved aside for no one's reserved room, with the keyboard.
    output->layer = zwlr_layer_shell_v1_get_layer_surface(
        fLayerShell, output->surface, output->output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
        kNamespace);
    zwlr_layer_surface_v1_add_listener(output->layer, &kLayerListener, output);
    zwlr_layer_surface_v1_set_size(output->layer, 0, 0);
    zwlr_layer_surface_v1_set_anchor(output->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                        ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                        ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                        ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(output->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        output->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  } else {
    output->xdgSurface = xdg_wm_base_get_xdg_surface(fWmBase, output->surface);
    xdg_surface_add_listener(output->xdgSurface, &kXdgSurfaceListener, output);
    output->toplevel = xdg_surface_get_toplevel(output->xdgSurface);
    xdg_toplevel_add_listener(output->toplevel, &kToplevelListener, output);
    xdg_toplevel_set_title(output->toplevel, kTitle);
    xdg_toplevel_set_app_id(output->toplevel, kNamespace);
    // On the output's own mode: the compositor changes no mode for it.
    xdg_toplevel_set_fullscreen(output->toplevel, output->output);
  }
  // No buffer yet: the compositor answers with the size to draw at.
  wl_surface_commit(output->surface);
}

void OutputsSink::OnSurfaceSize(Output* output, int width, int height) {
  // A size left to us: the output's whole mode.
  if (width <= 0 || height <= 0) {
    width = output->modeWidth / output->scale;
    height = output->modeHeight / output->scale;
  }
  if (width <= 0 || height <= 0) return;
  output->width = width;
  output->height = height;
  output->configured = true;
  LayOut();
}

void OutputsSink::OnClosed(Output* output) {
  DropSurface(output);
  output->closed = true;
  LayOut();
}

void OutputsSink::DropSurface(Output* output) {
  if (output->frame != nullptr) wl_callback_destroy(output->frame);
  output->frame = nullptr;
  if (output->layer != nullptr) zwlr_layer_surface_v1_destroy(output->layer);
  if (output->toplevel != nullptr) xdg_toplevel_destroy(output->toplevel);
  if (output->xdgSurface != nullptr) xdg_surface_destroy(output->xdgSurface);
  if (output->surface != nullptr) wl_surface_destroy(output->surface);
  output->layer = nullptr;
  output->toplevel = nullptr;
  output->xdgSurface = nullptr;
  output->surface = nullptr;
  output->configured = false;
  output->taken = -1;
  for (Buffer& buffer : output->buffers) DropBuffer(&buffer);
}

}  // namespace standin::sdl::outputs
