// The parts of the sink of the saver's own surfaces on a Wayland desktop
// (wayland_outputs_sink.h), as the files of this folder share them: the
// connection and its events (wayland_connection), the outputs the registry
// offers (wayland_registry), each output's surface in a shell
// (wayland_shell_surfaces), its buffers in shared memory
// (wayland_output_buffers), the seat's keyboard through xkbcommon
// (wayland_keyboard), and the sink that draws and commits
// (wayland_outputs_sink). Seen by this folder alone.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_OUTPUTS_H
#define QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_OUTPUTS_H

#include <SDL.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sdl/picture_sink.h"
#include "sdl/wayland/shm_buffer.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace standin::sdl::outputs {

class OutputsSink;

struct Buffer : ShmBuffer {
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

// The listeners one part adds to what another binds, each for the events
// of the version bound.
extern const wl_registry_listener kRegistryListener;
extern const xdg_wm_base_listener kWmBaseListener;
extern const wl_seat_listener kSeatListener;

}  // namespace standin::sdl::outputs

#endif  // QUORVANE_PLATFORM_SRC_SDL_WAYLAND_WAYLAND_OUTPUTS_H
