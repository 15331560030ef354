#include "sdl/wayland/wayland_outputs_sink.h"

#include <SDL.h>

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/display_end.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace standin::sdl {

namespace {

// What a surface of the saver's is called in the layer shell's terms.
constexpr const char* kNamespace = "quorvane";
constexpr const char* kTitle = "Quorvane";

// The versions bound: the events of each are the ones listened to below.
constexpr uint32_t kCompositorVersion = 4;  // damage in buffer pixels
constexpr uint32_t kOutputVersion = 2;      // scale and done
constexpr uint32_t kSeatVersion = 4;        // the keyboard's repeat info, nothing later
constexpr uint32_t kLayerShellVersion = 4;

class OutputsSink;

struct Buffer {
  wl_buffer* buffer = nullptr;
  void* pixels = nullptr;
  size_t bytes = 0;
  int width = 0;
  int height = 0;
  // The compositor has it: neither drawn into nor given again until it is
  // released.
  bool held = false;
  SDL_Surface* surface = nullptr;
  // Where the picture is in it, black around: none where it is not known.
  std::vector<SDL_Rect> layout;
};

struct Output {
  OutputsSink* sink = nullptr;
  uint32_t name = 0;
  wl_output* output = nullptr;
  // As the output tells it: its scale, its current mode's size and refresh.
  int scale = 1;
  int modeWidth = 0;
  int modeHeight = 0;
  int refresh = 0;  // mHz
  // The surface of ours on it, and its role.
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  // The size the compositor gave the surface, in its coordinates, and
  // whether it has (a buffer may be attached only once it has).
  bool configured = false;
  int width = 0;
  int height = 0;
  // The compositor has taken our surface away for good (a layer surface
  // closed): the output is left as it is.
  bool closed = false;
  wl_callback* frame = nullptr;
  bool frameAsked = true;
  Buffer buffers[2];
  // The buffer taken for this frame, whether it was new, and whether the
  // compositor shows a frame older than the one last sent (a frame went by
  // without this output): the next commit then sends it whole.
  int taken = -1;
  bool fresh = false;
  bool behind = true;
  // The scale the surface was last committed at, and the size it was last
  // said to be opaque at.
  int committedScale = 1;
  int opaqueWidth = 0;
  int opaqueHeight = 0;
  // It last showed all black, and nothing since.
  bool blackShown = false;
  // Its place in the sink's window, in buffer pixels.
  SDL_Rect at{0, 0, 0, 0};
};

struct Keyboard {
  wl_keyboard* keyboard = nullptr;
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
};

// The physical keys of Linux's input codes as SDL's scancodes, for the keys
// the platform's key map has (key_map.cpp); the values are SDL's.
struct EvdevKey {
  uint32_t code;
  SDL_Scancode scancode;
};
constexpr EvdevKey kEvdevKeys[] = {
    {KEY_ESC, SDL_SCANCODE_ESCAPE},         {KEY_1, SDL_SCANCODE_1},
    {KEY_2, SDL_SCANCODE_2},                {KEY_3, SDL_SCANCODE_3},
    {KEY_4, SDL_SCANCODE_4},                {KEY_5, SDL_SCANCODE_5},
    {KEY_6, SDL_SCANCODE_6},                {KEY_7, SDL_SCANCODE_7},
    {KEY_8, SDL_SCANCODE_8},                {KEY_9, SDL_SCANCODE_9},
    {KEY_0, SDL_SCANCODE_0},                {KEY_MINUS, SDL_SCANCODE_MINUS},
    {KEY_EQUAL, SDL_SCANCODE_EQUALS},       {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {KEY_TAB, SDL_SCANCODE_TAB},            {KEY_Q, SDL_SCANCODE_Q},
    {KEY_W, SDL_SCANCODE_W},                {KEY_E, SDL_SCANCODE_E},
    {KEY_R, SDL_SCANCODE_R},                {KEY_T, SDL_SCANCODE_T},
    {KEY_Y, SDL_SCANCODE_Y},                {KEY_U, SDL_SCANCODE_U},
    {KEY_I, SDL_SCANCODE_I},                {KEY_O, SDL_SCANCODE_O},
    {KEY_P, SDL_SCANCODE_P},                {KEY_LEFTBRACE, SDL_SCANCODE_LEFTBRACKET},
    {KEY_RIGHTBRACE, SDL_SCANCODE_RIGHTBRACKET}, {KEY_ENTER, SDL_SCANCODE_RETURN},
    {KEY_LEFTCTRL, SDL_SCANCODE_LCTRL},     {KEY_A, SDL_SCANCODE_A},
    {KEY_S, SDL_SCANCODE_S},                {KEY_D, SDL_SCANCODE_D},
    {KEY_F, SDL_SCANCODE_F},                {KEY_G, SDL_SCANCODE_G},
    {KEY_H, SDL_SCANCODE_H},                {KEY_J, SDL_SCANCODE_J},
    {KEY_K, SDL_SCANCODE_K},                {KEY_L, SDL_SCANCODE_L},
    {KEY_SEMICOLON, SDL_SCANCODE_SEMICOLON}, {KEY_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
    {KEY_GRAVE, SDL_SCANCODE_GRAVE},        {KEY_LEFTSHIFT, SDL_SCANCODE_LSHIFT},
    {KEY_BACKSLASH, SDL_SCANCODE_BACKSLASH}, {KEY_Z, SDL_SCANCODE_Z},
    {KEY_X, SDL_SCANCODE_X},                {KEY_C, SDL_SCANCODE_C},
    {KEY_V, SDL_SCANCODE_V},                {KEY_B, SDL_SCANCODE_B},
    {KEY_N, SDL_SCANCODE_N},                {KEY_M, SDL_SCANCODE_M},
    {KEY_COMMA, SDL_SCANCODE_COMMA},        {KEY_DOT, SDL_SCANCODE_PERIOD},
    {KEY_SLASH, SDL_SCANCODE_SLASH},        {KEY_RIGHTSHIFT, SDL_SCANCODE_RSHIFT},
    {KEY_KPASTERISK, SDL_SCANCODE_KP_MULTIPLY}, {KEY_LEFTALT, SDL_SCANCODE_LALT},
    {KEY_SPACE, SDL_SCANCODE_SPACE},        {KEY_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {KEY_F1, SDL_SCANCODE_F1},              {KEY_F2, SDL_SCANCODE_F2},
    {KEY_F3, SDL_SCANCODE_F3},              {KEY_F4, SDL_SCANCODE_F4},
    {KEY_F5, SDL_SCANCODE_F5},              {KEY_F6, SDL_SCANCODE_F6},
    {KEY_F7, SDL_SCANCODE_F7},              {KEY_F8, SDL_SCANCODE_F8},
    {KEY_F9, SDL_SCANCODE_F9},              {KEY_F10, SDL_SCANCODE_F10},
    {KEY_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR}, {KEY_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK},
    {KEY_KP7, SDL_SCANCODE_KP_7},           {KEY_KP8, SDL_SCANCODE_KP_8},
    {KEY_KP9, SDL_SCANCODE_KP_9},           {KEY_KPMINUS, SDL_SCANCODE_KP_MINUS},
    {KEY_KP4, SDL_SCANCODE_KP_4},           {KEY_KP5, SDL_SCANCODE_KP_5},
    {KEY_KP6, SDL_SCANCODE_KP_6},           {KEY_KPPLUS, SDL_SCANCODE_KP_PLUS},
    {KEY_KP1, SDL_SCANCODE_KP_1},           {KEY_KP2, SDL_SCANCODE_KP_2},
    {KEY_KP3, SDL_SCANCODE_KP_3},           {KEY_KP0, SDL_SCANCODE_KP_0},
    {KEY_KPDOT, SDL_SCANCODE_KP_PERIOD},    {KEY_F11, SDL_SCANCODE_F11},
    {KEY_F12, SDL_SCANCODE_F12},            {KEY_KPENTER, SDL_SCANCODE_KP_ENTER},
    {KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL},    {KEY_KPSLASH, SDL_SCANCODE_KP_DIVIDE},
    {KEY_SYSRQ, SDL_SCANCODE_PRINTSCREEN},  {KEY_RIGHTALT, SDL_SCANCODE_RALT},
    {KEY_HOME, SDL_SCANCODE_HOME},          {KEY_UP, SDL_SCANCODE_UP},
    {KEY_PAGEUP, SDL_SCANCODE_PAGEUP},      {KEY_LEFT, SDL_SCANCODE_LEFT},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT},        {KEY_END, SDL_SCANCODE_END},
    {KEY_DOWN, SDL_SCANCODE_DOWN},          {KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {KEY_INSERT, SDL_SCANCODE_INSERT},      {KEY_DELETE, SDL_SCANCODE_DELETE},
    {KEY_PAUSE, SDL_SCANCODE_PAUSE},        {KEY_LEFTMETA, SDL_SCANCODE_LGUI},
    {KEY_RIGHTMETA, SDL_SCANCODE_RGUI},     {KEY_COMPOSE, SDL_SCANCODE_APPLICATION},
};

SDL_Scancode ScancodeOf(uint32_t code) {
  for (const EvdevKey& key : kEvdevKeys) {
    if (key.code == code) return key.scancode;
  }
  return SDL_SCANCODE_UNKNOWN;
}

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

class OutputsSink final : public PictureSink {
 public:
  OutputsSink() = default;
  ~OutputsSink() override;
  OutputsSink(const OutputsSink&) = delete;
  OutputsSink& operator=(const OutputsSink&) = delete;

  bool Connect();

  bool Size(int* width, int* height) override;
  bool Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) override;
  bool Present(const ShownPictures& shown) override;
  int Buffers() const override { return 2; }
  bool WaitsForCompositor() override;
  void Hide() override;
  bool Heads(std::vector<SDL_Rect>* heads) override;
  int RefreshRate() override;
  void TakeEvents() override;

  // The registry's, the outputs', the shells' and the seat's events.
  void OnGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void OnGlobalRemove(uint32_t name);
  void OnOutputDone(Output* output);
  void OnSurfaceSize(Output* output, int width, int height);
  void OnClosed(Output* output);
  void OnFrame(Output* output);
  void OnSeatCapabilities(uint32_t capabilities);
  void OnKeymap(uint32_t format, int fd, uint32_t size);
  void OnKey(uint32_t key, uint32_t state);
  void OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  void OnPointerEnter(uint32_t serial);

 private:
  // Reads and handles what has come, without waiting; a connection that
  // has failed ends the process.
  void Dispatch();
  [[noreturn]] void Lost();
  void MakeSurface(Output* output);
  void DropSurface(Output* output);
  void DropOutput(Output* output);
  static void DropBuffer(Buffer* buffer);
  bool MakeBuffer(Buffer* buffer, int width, int height);
  // The output can be drawn now: it is shown, the compositor has asked for
  // a frame, and a buffer is free.
  static bool Ready(const Output& output);
  SDL_Surface* TakeBuffer(Output* output);
  void Commit(Output* output, const std::vector<SDL_Rect>& damage);
  // Lays the outputs out side by side, each at its size in buffer pixels.
  void LayOut();

  wl_display* fDisplay = nullptr;
  wl_registry* fRegistry = nullptr;
  wl_compositor* fCompositor = nullptr;
  uint32_t fCompositorVersion = 0;
  wl_shm* fShm = nullptr;
  xdg_wm_base* fWmBase = nullptr;
  zwlr_layer_shell_v1* fLayerShell = nullptr;
  wl_seat* fSeat = nullptr;
  wl_pointer* fPointer = nullptr;
  Keyboard fKeyboard;
  std::vector<std::unique_ptr<Output>> fOutputs;
  // Surfaces are made on the outputs: not while hidden.
  bool fShown = true;
  int fWidth = 0;
  int fHeight = 0;
};

// The listeners, each for the events of the version bound.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  static_cast<OutputsSink*>(data)->OnGlobal(registry, name, interface, version);
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  static_cast<OutputsSink*>(data)->OnGlobalRemove(name);
}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

void OnRelease(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
const wl_buffer_listener kBufferListener{OnRelease};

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

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener{OnPing};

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

void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  auto* output = static_cast<Output*>(data);
  wl_callback_destroy(callback);
  output->frame = nullptr;
  output->sink->OnFrame(output);
}
const wl_callback_listener kFrameListener{OnFrameDone};

void OnSeatCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  static_cast<OutputsSink*>(data)->OnSeatCapabilities(capabilities);
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener{OnSeatCapabilities, OnSeatName};

void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  static_cast<OutputsSink*>(data)->OnKeymap(format, fd, size);
}
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  static_cast<OutputsSink*>(data)->OnKey(key, state);
}
void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
  static_cast<OutputsSink*>(data)->OnModifiers(depressed, latched, locked, group);
}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener{OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                             OnKey, OnModifiers, OnRepeatInfo};

void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface*, wl_fixed_t,
                    wl_fixed_t) {
  static_cast<OutputsSink*>(data)->OnPointerEnter(serial);
}
void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void OnPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void OnPointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
const wl_pointer_listener kPointerListener{.enter = OnPointerEnter,
                                           .leave = OnPointerLeave,
                                           .motion = OnPointerMotion,
                                           .button = OnPointerButton,
                                           .axis = OnPointerAxis,
                                           .frame = nullptr,
                                           .axis_source = nullptr,
                                           .axis_stop = nullptr,
                                           .axis_discrete = nullptr,
                                           .axis_value120 = nullptr};

std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

OutputsSink::~OutputsSink() {
  for (auto& output : fOutputs) DropOutput(output.get());
  fOutputs.clear();
  if (fPointer != nullptr) wl_pointer_destroy(fPointer);
  if (fKeyboard.keyboard != nullptr) wl_keyboard_destroy(fKeyboard.keyboard);
  if (fKeyboard.state != nullptr) xkb_state_unref(fKeyboard.state);
  if (fKeyboard.keymap != nullptr) xkb_keymap_unref(fKeyboard.keymap);
  if (fKeyboard.context != nullptr) xkb_context_unref(fKeyboard.context);
  if (fSeat != nullptr) wl_seat_destroy(fSeat);
  if (fLayerShell != nullptr) zwlr_layer_shell_v1_destroy(fLayerShell);
  if (fWmBase != nullptr) xdg_wm_base_destroy(fWmBase);
  if (fShm != nullptr) wl_shm_destroy(fShm);
  if (fCompositor != nullptr) wl_compositor_destroy(fCompositor);
  if (fRegistry != nullptr) wl_registry_destroy(fRegistry);
  if (fDisplay != nullptr) {
    // The surfaces go before the run's end is told: the desktop is back.
    wl_display_flush(fDisplay);
    wl_display_disconnect(fDisplay);
  }
}

bool OutputsSink::Connect() {
  fDisplay = wl_display_connect(nullptr);
  if (fDisplay == nullptr) return false;
  fRegistry = wl_display_get_registry(fDisplay);
  if (fRegistry == nullptr) return false;
  wl_registry_add_listener(fRegistry, &kRegistryListener, this);
  // The globals, then what each output and the seat say of themselves.
  if (wl_display_roundtrip(fDisplay) < 0) return false;
  if (fCompositor == nullptr || fShm == nullptr || (fLayerShell == nullptr && fWmBase == nullptr))
    return false;
  if (wl_display_roundtrip(fDisplay) < 0) return false;
  return true;
}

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

void OutputsSink::OnFrame(Output* output) { output->frameAsked = true; }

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

void OutputsSink::OnSeatCapabilities(uint32_t capabilities) {
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (keyboard && fKeyboard.keyboard == nullptr) {
    fKeyboard.keyboard = wl_seat_get_keyboard(fSeat);
    wl_keyboard_add_listener(fKeyboard.keyboard, &kKeyboardListener, this);
  } else if (!keyboard && fKeyboard.keyboard != nullptr) {
    wl_keyboard_destroy(fKeyboard.keyboard);
    fKeyboard.keyboard = nullptr;
  }
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (pointer && fPointer == nullptr) {
    fPointer = wl_seat_get_pointer(fSeat);
    wl_pointer_add_listener(fPointer, &kPointerListener, this);
  } else if (!pointer && fPointer != nullptr) {
    wl_pointer_destroy(fPointer);
    fPointer = nullptr;
  }
}

void OutputsSink::OnPointerEnter(uint32_t serial) {
  // No pointer over the saver, as over its window on X11.
  if (fPointer != nullptr) wl_pointer_set_cursor(fPointer, serial, nullptr, 0, 0);
}

void OutputsSink::OnKeymap(uint32_t format, int fd, uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  if (fKeyboard.context == nullptr) fKeyboard.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap =
      fKeyboard.context == nullptr
          ? nullptr
          : xkb_keymap_new_from_buffer(fKeyboard.context, static_cast<const char*>(text),
                                       strnlen(static_cast<const char*>(text), size),
                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (fKeyboard.state != nullptr) xkb_state_unref(fKeyboard.state);
  if (fKeyboard.keymap != nullptr) xkb_keymap_unref(fKeyboard.keymap);
  fKeyboard.keymap = keymap;
  fKeyboard.state = state;
}

void OutputsSink::OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                              uint32_t group) {
  if (fKeyboard.state != nullptr)
    xkb_state_update_mask(fKeyboard.state, depressed, latched, locked, 0, 0, group);
}

void OutputsSink::OnKey(uint32_t key, uint32_t state) {
  // As SDL's own key events: the display turns them into the platform's.
  SDL_Event event{};
  event.type = state == WL_KEYBOARD_KEY_STATE_PRESSED ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = state == WL_KEYBOARD_KEY_STATE_PRESSED ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = ScancodeOf(key);
  event.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(event.key.keysym.scancode);
  Uint16 mod = KMOD_NONE;
  if (xkb_state* xkb = fKeyboard.state; xkb != nullptr) {
    // SDL's key code is what the key types unshifted, in the layout in use.
    const xkb_keycode_t code = key + 8;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(xkb, code);
    const xkb_keysym_t* syms = nullptr;
    if (layout != XKB_LAYOUT_INVALID &&
        xkb_keymap_key_get_syms_by_level(fKeyboard.keymap, code, layout, 0, &syms) > 0) {
      const uint32_t character = xkb_keysym_to_utf32(syms[0]);
      if (character >= 0x20 && character != 0x7f) event.key.keysym.sym = static_cast<SDL_Keycode>(character);
    }
    auto active = [xkb](const char* name) {
      return xkb_state_mod_name_is_active(xkb, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    if (active(XKB_MOD_NAME_SHIFT)) mod |= KMOD_LSHIFT;
    if (active(XKB_MOD_NAME_CTRL)) mod |= KMOD_LCTRL;
    if (active(XKB_MOD_NAME_ALT)) mod |= KMOD_LALT;
    if (active(XKB_MOD_NAME_CAPS)) mod |= KMOD_CAPS;
    if (active(XKB_MOD_NAME_NUM)) mod |= KMOD_NUM;
  }
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

void OutputsSink::Lost() {
  TellDisplayFault("lost the connection to the Wayland display " + DisplayName());
}

void OutputsSink::Dispatch() {
  // Whatever is queued first, then what has come on the socket, without
  // waiting. Each call that fails means the connection has: its error
  // stays, and every later call fails at once.
  while (wl_display_prepare_read(fDisplay) != 0) {
    if (wl_display_dispatch_pending(fDisplay) < 0) Lost();
  }
  if (wl_display_flush(fDisplay) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(fDisplay);
    Lost();
  }
  pollfd ready{wl_display_get_fd(fDisplay), POLLIN, 0};
  if (poll(&ready, 1, 0) > 0) {
    // A hung-up socket reads as an error here.
    if (wl_display_read_events(fDisplay) < 0) Lost();
  } else {
    wl_display_cancel_read(fDisplay);
  }
  if (wl_display_dispatch_pending(fDisplay) < 0) Lost();
}

void OutputsSink::TakeEvents() {
  Dispatch();
  // An output whose surface went with a hide, or that came while hidden.
  if (!fShown) return;
  for (auto& output : fOutputs) {
    if (output->surface == nullptr && !output->closed && output->modeWidth > 0) MakeSurface(output.get());
  }
}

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

bool OutputsSink::MakeBuffer(Buffer* buffer, int width, int height) {
  DropBuffer(buffer);
  const int stride = width * 4;
  const size_t bytes = static_cast<size_t>(stride) * height;
  if (bytes > static_cast<size_t>(INT32_MAX)) return false;
  const int fd = memfd_create("quorvane-output", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return false;
  }
  void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(fShm, fd, static_cast<int32_t>(bytes));
  close(fd);  // the pool holds its own
  // The scan-out's 0xFFRRGGBB as it stands, with no alpha to blend: the
  // other format every compositor takes, in which the new buffer's 0s are
  // black.
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  buffer->pixels = pixels;
  buffer->bytes = bytes;
  buffer->width = width;
  buffer->height = height;
  buffer->held = false;
  buffer->layout.clear();
  if (buffer->buffer == nullptr) {
    DropBuffer(buffer);
    return false;
  }
  wl_buffer_add_listener(buffer->buffer, &kBufferListener, &buffer->held);
  buffer->surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, stride,
                                                       SDL_PIXELFORMAT_RGB888);
  if (buffer->surface == nullptr) {
    DropBuffer(buffer);
    return false;
  }
  return true;
}

void OutputsSink::DropBuffer(Buffer* buffer) {
  if (buffer->surface != nullptr) SDL_FreeSurface(buffer->surface);
  if (buffer->buffer != nullptr) wl_buffer_destroy(buffer->buffer);
  if (buffer->pixels != nullptr) munmap(buffer->pixels, buffer->bytes);
  *buffer = Buffer{};
}

SDL_Surface* OutputsSink::TakeBuffer(Output* output) {
  output->taken = -1;
  for (int i = 0; i < 2; ++i) {
    Buffer& buffer = output->buffers[i];
    if (buffer.held) continue;
    output->fresh = buffer.surface == nullptr || buffer.width != output->at.w ||
                    buffer.height != output->at.h;
    if (output->fresh && !MakeBuffer(&buffer, output->at.w, output->at.h)) return nullptr;
    output->taken = i;
    return buffer.surface;
  }
  return nullptr;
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

}  // namespace

std::unique_ptr<PictureSink> ConnectWaylandOutputs() {
  auto sink = std::make_unique<OutputsSink>();
  if (!sink->Connect()) return nullptr;
  return sink;
}

}  // namespace standin::sdl
