// A notification of the tests' own, as a desktop's launchers and
// notification daemons draw theirs: on every output the compositor has at
// the start, a surface of one solid colour on the layer shell's overlay
// layer, in the output's top right corner, taking no keyboard and moving
// nothing aside. Once every surface has its picture committed it prints
// "mapped N" (N outputs) on a line of its own, then stays until it is
// killed or the compositor ends it.
//
//   quorvane_test_overlay_panel 0xRRGGBB
//
// Exit status 2 on a bad argument, 1 where the compositor has no layer
// shell, shared memory or output, closes a panel or is lost.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 160;
constexpr int kMargin = 16;

struct Panel {
  wl_output* output = nullptr;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_buffer* buffer = nullptr;
  bool drawn = false;
  bool closed = false;
};

struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  std::vector<Panel> panels;
  uint32_t colour = 0;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto* client = static_cast<Client*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    client->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    client->layerShell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, version < 2 ? version : 2));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    Panel panel;
    panel.output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    client->panels.push_back(panel);
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

// A buffer of the colour, width x height, XRGB8888 in shared memory.
wl_buffer* SolidBuffer(wl_shm* shm, int width, int height, uint32_t colour) {
  const int stride = width * 4;
  const size_t size = static_cast<size_t>(stride) * height;
  const int fd = memfd_create("quorvane-test-overlay-panel", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return nullptr;
  }
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  auto* words = static_cast<uint32_t*>(pixels);
  for (size_t i = 0; i < size / 4; ++i) words[i] = 0xff000000u | colour;
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

struct Configured {
  Client* client;
  Panel* panel;
};

void OnConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                 uint32_t height) {
  auto* where = static_cast<Configured*>(data);
  Panel* panel = where->panel;
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  if (panel->buffer == nullptr) {
    panel->buffer = SolidBuffer(where->client->shm, width > 0 ? int(width) : kWidth,
                                height > 0 ? int(height) : kHeight, where->client->colour);
    if (panel->buffer == nullptr) {
      std::fprintf(stderr, "overlay panel: no shared memory for a buffer: %s\n",
                   std::strerror(errno));
      std::exit(1);
    }
  }
  wl_surface_attach(panel->surface, panel->buffer, 0, 0);
  wl_surface_damage(panel->surface, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(panel->surface);
  panel->drawn = true;
}

void OnClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<Configured*>(data)->panel->closed = true;
}

const zwlr_layer_surface_v1_listener kLayerListener{OnConfigure, OnClosed};

bool ParseColour(const char* text, uint32_t* colour) {
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 16);
  if (errno != 0 || end == text || *end != '\0' || value > 0xffffff) return false;
  *colour = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Client client;
  if (argc != 2 || !ParseColour(argv[1], &client.colour)) {
    std::fprintf(stderr, "usage: %s 0xRRGGBB\n", argv[0]);
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "overlay panel: no Wayland compositor to connect to\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &client);
  wl_display_roundtrip(display);
  if (client.compositor == nullptr || client.shm == nullptr || client.layerShell == nullptr ||
      client.panels.empty()) {
    std::fprintf(stderr, "overlay panel: the compositor lacks %s\n",
                 client.layerShell == nullptr ? "the layer shell"
                 : client.shm == nullptr      ? "shared memory"
                 : client.panels.empty()      ? "an output"
                                              : "wl_compositor");
    return 1;
  }

  // Where each panel's configure finds it: the vector stays as it is.
  std::vector<Configured> where;
  where.reserve(client.panels.size());
  for (Panel& panel : client.panels) {
    where.push_back({&client, &panel});
    panel.surface = wl_compositor_create_surface(client.compositor);
    panel.layer = zwlr_layer_shell_v1_get_layer_surface(client.layerShell, panel.surface,
                                                        panel.output,
                                                        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                        "notification");
    zwlr_layer_surface_v1_add_listener(panel.layer, &kLayerListener, &where.back());
    zwlr_layer_surface_v1_set_size(panel.layer, kWidth, kHeight);
    zwlr_layer_surface_v1_set_anchor(panel.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                      ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_margin(panel.layer, kMargin, kMargin, 0, 0);
    wl_surface_commit(panel.surface);
  }

  auto allDrawn = [&client] {
    for (const Panel& panel : client.panels)
      if (!panel.drawn) return false;
    return true;
  };
  while (!allDrawn()) {
    if (wl_display_dispatch(display) < 0) {
      std::fprintf(stderr, "overlay panel: the compositor's connection is lost\n");
      return 1;
    }
  }
  // The commits reached the compositor before the line says so.
  wl_display_roundtrip(display);
  std::printf("mapped %zu\n", client.panels.size());
  std::fflush(stdout);

  for (;;) {
    if (wl_display_dispatch(display) < 0) {
      std::fprintf(stderr, "overlay panel: the compositor's connection is lost\n");
      return 1;
    }
    for (const Panel& panel : client.panels) {
      if (panel.closed) {
        std::fprintf(stderr, "overlay panel: the compositor closed a panel\n");
        return 1;
      }
    }
  }
}
